#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// An event of the ad facade: handlers in the order they were added, each belonging to a
// component. Raising calls them one after another before it returns. A handler removed while the
// event is being raised is not called any more; one added then waits for the next raise. A
// handler whose component has gone is never called, even if its owner forgot to remove it: the
// facade outlives every scene, its subscribers do not.
template <class Arg>
class AdEvent {
 public:
  using Handler = std::function<void(Arg)>;

  void Add(Component& owner, Handler handler) {
    if (!handler) return;
    entries_.push_back({nextId_++, Ref<Component>(&owner), &owner, std::move(handler)});
  }
  // Removes every handler `owner` added.
  void Remove(const Component& owner) {
    std::erase_if(entries_, [&](const Entry& e) { return e.key == &owner; });
  }
  void Raise(Arg value) {
    std::vector<std::uint64_t> ids;
    ids.reserve(entries_.size());
    for (const Entry& e : entries_) ids.push_back(e.id);
    for (const std::uint64_t id : ids) {
      const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
      if (it == entries_.end() || !it->owner) continue;
      const Handler handler = it->handler;
      handler(value);
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.owner; });
  }
  // Handlers whose owners still exist.
  std::size_t Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return static_cast<bool>(e.owner); }));
  }
  bool Has(const Component& owner) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == &owner && e.owner; });
  }

 private:
  struct Entry {
    std::uint64_t id;
    Ref<Component> owner;
    const Component* key;  // compared only, never followed
    Handler handler;
  };
  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
};

}  // namespace dy
