#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace dy {

// Steps handed to the main thread by code running elsewhere (an ad service's own thread). Any
// thread may post; the main thread runs what was posted, in order, at a fixed step of the frame.
// A step posted while the queue runs waits for the next run, so a step that posts again cannot
// keep the frame from ending.
class MainThreadQueue {
 public:
  using Step = std::function<void()>;

  void Post(Step step);
  // Main thread only. Returns how many steps ran.
  std::size_t RunPending();
  std::size_t PendingCount() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Step> pending_;
};

}  // namespace dy
