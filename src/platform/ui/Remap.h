#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// Points a link into a copied template at the matching component of the copy; links to nodes
// outside the template stay as they are.
template <class T>
Ref<T> RemapRef(const Ref<T>& ref, const CloneMap& map) {
  T* target = ref.Get();
  if (target == nullptr) return ref;
  auto it = map.find(&target->GetNode());
  if (it == map.end()) return ref;
  const Node& original = target->GetNode();
  // The same position among the node's components of that type.
  int index = 0;
  for (const auto& c : original.GetComponents()) {
    if (c.get() == target) break;
    if (dynamic_cast<T*>(c.get()) != nullptr) ++index;
  }
  for (const auto& c : it->second->GetComponents()) {
    if (auto* t = dynamic_cast<T*>(c.get())) {
      if (index-- == 0) return Ref<T>(t);
    }
  }
  return {};
}

inline NodeHandle RemapHandle(const NodeHandle& handle, const CloneMap& map) {
  Node* n = handle.Get();
  if (n == nullptr) return handle;
  auto it = map.find(n);
  return it == map.end() ? handle : it->second->GetHandle();
}

}  // namespace dy
