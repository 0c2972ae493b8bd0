#pragma once

#include <vector>

namespace dy {

// The live components of one kind across every app, in no set order: a component joins as it goes
// live (its enable step) and leaves as it stops (its disable step) or is freed. What a frame needs
// of every such component (the meshes to draw, the main camera) is found here instead of by a
// walk of every node. The kind keeps its place in the list: `LiveSlot liveSlot_;` with
// `friend class LiveList<Kind>;`.

// A place in a LiveList; a copy of a component starts outside the list.
struct LiveSlot {
  int index = -1;
  LiveSlot() = default;
  LiveSlot(const LiveSlot&) {}
  LiveSlot& operator=(const LiveSlot&) { return *this; }
};

template <class T>
class LiveList {
 public:
  void Add(T& c) {
    if (c.liveSlot_.index >= 0) return;
    c.liveSlot_.index = static_cast<int>(items_.size());
    items_.push_back(&c);
  }
  void Remove(T& c) {
    if (c.liveSlot_.index < 0) return;
    const auto slot = static_cast<size_t>(c.liveSlot_.index);
    items_[slot] = items_.back();
    items_[slot]->liveSlot_.index = c.liveSlot_.index;
    items_.pop_back();
    c.liveSlot_.index = -1;
  }
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace dy
