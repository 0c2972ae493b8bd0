#pragma once

#include <memory>

namespace dy {

class Material;
class Node;

// The see-through picture of a level model shown where a bought level will stand until a ship
// brings the real one. It is a picture only: the model's nodes and meshes, and nothing that acts
// (no behaviours, colliders or triggers, no canvases or buttons), so a copy of a working level
// (a converter with its trigger and collect button) can never do that level's work.
class GhostModel {
 public:
  // A copy of `model` under `parent`, inactive, at the model's local place; every mesh drawn in
  // `material` (its number of slots kept) unless `material` is null.
  static Node& Copy(const Node& model, Node& parent, const std::shared_ptr<Material>& material);
};

}  // namespace dy
