#pragma once

#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace dy {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A sprite (or a plain colour) over the node's rectangle. Sliced keeps the sprite's borders
// unstretched (rounded panels of any size); Filled shows only `fillAmount` of it: from the left
// or right, the bottom or top, or swept round the centre clockwise (or not) from the bottom,
// right, top or left.
class Image : public Behaviour<Image, Graphic> {
 public:
  std::string TypeName() const override { return "Image"; }
  void Dump(nlohmann::json& out) const override;
  void Populate(const DrawContext& ctx) override;

  const std::shared_ptr<const Sprite>& GetSprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  std::string GetSpriteName() const { return sprite_ ? sprite_->name : std::string(); }

  float GetFillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Keeps the sprite's shape inside the rectangle, centred.
  bool preserveAspect = false;
  // Bigger values make a sliced sprite's borders thinner.
  float pixelsPerUnitMultiplier = 1.0f;

  // The triangles of a radial fill of `rect` as a fan: the centre and then the outline points, in
  // local space. Exposed for tests of the sweep.
  static std::vector<glm::vec2> RadialOutline(const UiRect& rect, float amount, int origin, bool clockwise);

 private:
  UiRect DrawRect() const;
  void PopulateSimple(const DrawContext& ctx, const UiRect& r, glm::u8vec4 c);
  void PopulateSliced(const DrawContext& ctx, const UiRect& r, glm::u8vec4 c);
  void PopulateFilled(const DrawContext& ctx, const UiRect& r, glm::u8vec4 c);

  std::shared_ptr<const Sprite> sprite_;
  float fillAmount_ = 1.0f;
};

}  // namespace dy
