#include "platform/ads/MainThreadQueue.h"

#include <utility>

namespace dy {

void MainThreadQueue::Post(Step step) {
  if (!step) return;
  const std::lock_guard<std::mutex> lock(mutex_);
  pending_.push_back(std::move(step));
}

std::size_t MainThreadQueue::RunPending() {
  std::vector<Step> batch;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(pending_);
  }
  // Run outside the lock: a step may post again (it then runs next time).
  for (Step& step : batch) step();
  return batch.size();
}

std::size_t MainThreadQueue::PendingCount() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return pending_.size();
}

}  // namespace dy
