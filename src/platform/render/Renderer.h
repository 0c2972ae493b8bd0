#pragma once

#include <glm/glm.hpp>

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/LiveList.h"

namespace dy {

// An axis-aligned box.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size on each axis

  glm::vec3 Min() const { return center - extents; }
  glm::vec3 Max() const { return center + extents; }
  glm::vec3 Size() const { return extents * 2.0f; }
  // Grows the box to take in `other`.
  void Encapsulate(const Bounds& other);
  void Encapsulate(glm::vec3 point);
  static Bounds FromMinMax(glm::vec3 min, glm::vec3 max);
};

// Something drawn: it has a box in its node's local space and reports it in world space.
// Mesh, line and particle renderers derive from it; the model measuring helpers read it.
class Renderer : public Component {
 public:
  // What a renderer is, so that the frame sorts them without a cast for each.
  enum class Kind { Bounds, Mesh, Line, Particles };

  Renderer() = default;
  Renderer(const Renderer&) = default;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer() override;

  // Every live renderer of every app (see LiveList).
  static const std::vector<Renderer*>& Live();
  virtual Kind GetKind() const = 0;
  // Kept final so that a renderer never leaves the live list out: kinds that act on being switched
  // on or off do it in OnRendererEnable / OnRendererDisable.
  void OnEnable() final;
  void OnDisable() final;

  const Bounds& GetLocalBounds() const { return localBounds_; }
  void SetLocalBounds(const Bounds& b) { localBounds_ = b; }
  // The world-space box around the local box as the node's transform places it.
  Bounds GetWorldBounds() const;
  // While drawn: the local box as the node's transform places it, under "worldBox" (its centre,
  // the three edge directions of the transform, each the length of one local unit, and the local
  // half-size), so that a reader can tell exactly where it is drawn.
  void DumpWorldBox(nlohmann::json& out) const;
  std::string TypeName() const override { return "Renderer"; }
  bool WantsUpdate() const override { return false; }

 protected:
  virtual void OnRendererEnable() {}
  virtual void OnRendererDisable() {}

 private:
  friend class LiveList<Renderer>;
  Bounds localBounds_{glm::vec3(0.0f), glm::vec3(0.5f)};
  LiveSlot liveSlot_;
};

// A renderer that only carries bounds, for nodes whose drawing is not yet decided.
class BoundsRenderer : public Behaviour<BoundsRenderer, Renderer> {
 public:
  std::string TypeName() const override { return "BoundsRenderer"; }
  Kind GetKind() const override { return Kind::Bounds; }
};

}  // namespace dy
