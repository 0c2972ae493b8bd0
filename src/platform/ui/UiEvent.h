#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace dy {

// A list of listeners that UI elements call: a button's click, a toggle's change. Listeners are
// added one by one and removed all at once, as the pages rebind their buttons.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

  // Runs the listeners present when the call starts: one that adds or removes listeners affects
  // only the next call.
  void Invoke(Args... args) const {
    const std::vector<Listener> snapshot = listeners_;
    for (const auto& l : snapshot) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace dy
