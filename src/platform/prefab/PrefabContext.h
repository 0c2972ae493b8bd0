#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/prefab/PrefabResolvers.h"

namespace dy {

class Material;
class Node;

// What the loader keeps while it reads one file: the fields handed to readers (to find the ones
// nobody read), the node links to resolve once the tree is complete, and the outside lookups.
struct PrefabContext {
  struct FieldState {
    const nlohmann::json* object = nullptr;
    std::string path;
    std::set<std::string, std::less<>> read;
  };
  struct PendingLink {
    Node* from = nullptr;
    std::string target;
    std::string path;  // JSON path of the field
    std::function<void(Node&)> assign;
  };

  const PrefabResolvers* resolvers = nullptr;
  // Named materials; null for an unknown name.
  std::function<std::shared_ptr<Material>(const std::string&)> findMaterial;
  // The node whose component is being read.
  Node* node = nullptr;
  std::deque<FieldState> fields;
  std::vector<PendingLink> links;

  // Throws for the first field of the objects handed out since `first` that no reader took.
  void CheckAllRead(size_t first) const;
  // Resolves the pending links; throws for a path that names no node.
  void ResolveLinks();
};

}  // namespace dy
