#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

namespace dy {

class UiMesh;
class UiSystem;

// What a graphic needs to know to draw itself this frame.
struct DrawContext {
  UiSystem* ui = nullptr;
  UiMesh* mesh = nullptr;
  float alpha = 1.0f;          // the canvas groups' alpha above it
  float pixelsPerUnit = 1.0f;  // canvas units to pixels (text picks its glyph size by it)
  bool clipped = false;
  glm::ivec4 scissor{0};
};

// Something the UI draws and touches hit: an image or a text. It covers its node's rectangle.
class Graphic : public Component {
 public:
  void Dump(nlohmann::json& out) const override;
  bool WantsUpdate() const override { return false; }
  bool WatchesTree() const override { return true; }

  glm::vec4 color{1.0f};
  // Whether touches stop at this graphic (and count as over the UI).
  bool raycastTarget = true;

  // The colour after the tint of a button that uses this graphic (pressed, disabled).
  glm::vec4 GetTintedColor() const { return color * tint_; }
  void SetTint(glm::vec4 tint) { tint_ = tint; }

  RectTransform* GetRectTransform() const { return GetNode().GetComponent<RectTransform>(); }
  virtual void Populate(const DrawContext& ctx) = 0;

 protected:
  // Appends a local-space quad (lower-left to upper-right) with UVs to the mesh, in world space.
  void AddLocalQuad(const DrawContext& ctx, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
                    glm::u8vec4 c) const;

 private:
  glm::vec4 tint_{1.0f};
};

}  // namespace dy
