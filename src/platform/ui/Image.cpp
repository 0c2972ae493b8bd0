/*
 * Turns a sprite or a plain colour into mesh geometry for one node. Populate settles the rectangle
 * and the final colour, selects the texture on the mesh, and then hands over to the simple, sliced
 * or filled variant. The texture has to be selected before any geometry is added, as the variants
 * pass only vertices. Nothing is added for an empty rectangle or a fully transparent colour.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/UiMesh.h"
#include "platform/ui/UiSystem.h"

namespace dy {

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::Dump(nlohmann::json& out) const {
  Graphic::Dump(out);
  out["sprite"] = GetSpriteName();
  out["fillAmount"] = fillAmount_;
}

UiRect Image::DrawRect() const {
  const RectTransform* rt = GetRectTransform();
  UiRect r = rt ? rt->GetRect() : UiRect{};
  if (!preserveAspect || !sprite_) return r;
  const glm::vec2 s = sprite_->GetSize();
  if (s.x <= 0 || s.y <= 0 || r.size.x <= 0 || r.size.y <= 0) return r;
  // The smaller ratio makes the whole sprite fit: a 50x50 sprite in a 200x100 rectangle gives
  // min(4, 2) = 2, so 100x100 in the middle.
  const float k = std::min(r.size.x / s.x, r.size.y / s.y);
  const glm::vec2 size = s * k;
  return {r.Center() - size * 0.5f, size};
}

void Image::Populate(const DrawContext& ctx) {
  const UiRect r = DrawRect();
  if (r.size.x <= 0 || r.size.y <= 0) return;
  glm::vec4 c = GetTintedColor();
  c.a *= ctx.alpha;
  if (c.a <= 0.0f) return;
  // Without a sprite bitmap the white one stands in, which leaves the tinted colour as the visible
  // result.
  const Bitmap* tex = sprite_ && sprite_->bitmap ? sprite_->bitmap.get() : &ctx.ui->GetWhiteBitmap();
  ctx.mesh->Use(tex, ctx.clipped, ctx.scissor);
  const glm::u8vec4 c8 = ToColor8(c);
  switch (type) {
    case ImageType::Simple:
      PopulateSimple(ctx, r, c8);
      break;
    case ImageType::Sliced:
      PopulateSliced(ctx, r, c8);
      break;
    case ImageType::Filled:
      PopulateFilled(ctx, r, c8);
      break;
  }
}

void Image::PopulateSimple(const DrawContext& ctx, const UiRect& r, glm::u8vec4 c) {
  AddLocalQuad(ctx, r.min, r.Max(), {0, 0}, {1, 1}, c);
}

void Image::PopulateSliced(const DrawContext& ctx, const UiRect& r, glm::u8vec4 c) {
  if (!sprite_ || !sprite_->bitmap || sprite_->border == glm::vec4(0.0f)) {
    PopulateSimple(ctx, r, c);
    return;
  }
  const glm::vec2 px(sprite_->bitmap->GetWidth(), sprite_->bitmap->GetHeight());
  const glm::vec4 b = sprite_->border;  // left, bottom, right, top in bitmap pixels
  // Borders go from bitmap pixels to local units: 20 pixels at 1 pixel per unit and a multiplier
  // of 2 become 10 units. The floor on the multiplier keeps zero from dividing.
  glm::vec4 units = b / (sprite_->pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 1e-3f));
  // A rectangle smaller than its borders shrinks them in proportion.
  const float kx = units.x + units.z > r.size.x ? r.size.x / (units.x + units.z) : 1.0f;
  // For example, side borders of 30 and 10 in a width of 20 are scaled by 0.5 to 15 and 5, leaving
  // no middle column. The UVs keep the full borders, so the corners are squeezed, not cropped.
  const float ky = units.y + units.w > r.size.y ? r.size.y / (units.y + units.w) : 1.0f;
  units *= glm::vec4(kx, ky, kx, ky);
  const float xs[4] = {r.min.x, r.min.x + units.x, r.Max().x - units.z, r.Max().x};
  const float ys[4] = {r.min.y, r.min.y + units.y, r.Max().y - units.w, r.Max().y};
  const float us[4] = {0.0f, b.x / px.x, 1.0f - b.z / px.x, 1.0f};
  const float vs[4] = {0.0f, b.y / px.y, 1.0f - b.w / px.y, 1.0f};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] - xs[i] <= 0.0f || ys[j + 1] - ys[j] <= 0.0f) continue;
      AddLocalQuad(ctx, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
    }
  }
}

// Walks the rectangle's edge from the origin angle, adding a point at each corner passed. For a
// square filled 0.25 clockwise from the bottom, the result is the centre, bottom middle,
// lower-left corner and left middle: two triangles. At 1 the last point meets the first edge point
// again and closes the shape.
std::vector<glm::vec2> Image::RadialOutline(const UiRect& rect, float amount, int origin, bool clockwise) {
  std::vector<glm::vec2> out;
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return out;
  const glm::vec2 c = rect.Center();
  const glm::vec2 h = rect.size * 0.5f;
  const float pi = 3.14159265358979f;
  const float starts[4] = {-pi / 2, 0.0f, pi / 2, pi};
  const float a0 = starts[std::clamp(origin, 0, 3)];
  const float dir = clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2.0f * pi;
  auto boundary = [&](float a) {
    const glm::vec2 d(std::cos(a), std::sin(a));
    // The ray ends at whichever side it meets first. A ray almost parallel to a side gets a huge
    // distance there, so the other side decides and nothing divides by zero.
    const float tx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  // The corners crossed by the sweep, in sweep order, as offsets from the start.
  const float cornerAngles[4] = {std::atan2(h.y, h.x), std::atan2(h.y, -h.x), std::atan2(-h.y, -h.x),
                                 std::atan2(-h.y, h.x)};
  std::vector<float> steps;
  for (float ca : cornerAngles) {
    float off = (ca - a0) * dir;
    // fmod keeps the sign of its input, so negative offsets are lifted into one full turn before
    // they are compared with the sweep.
    off = std::fmod(off, 2.0f * pi);
    if (off < 0) off += 2.0f * pi;
    if (off > 0.0f && off < sweep) steps.push_back(off);
  }
  std::sort(steps.begin(), steps.end());
  out.push_back(c);
  out.push_back(boundary(a0));
  for (float off : steps) out.push_back(boundary(a0 + dir * off));
  out.push_back(boundary(a0 + dir * sweep));
  return out;
}

void Image::PopulateFilled(const DrawContext& ctx, const UiRect& r, glm::u8vec4 c) {
  if (fillAmount_ <= 0.0f) return;
  if (fillMethod != FillMethod::Radial360) {
    glm::vec2 p0 = r.min, p1 = r.Max(), uv0(0.0f), uv1(1.0f);
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Position and UV are cut by the same share, so the sprite is cropped rather than squashed.
    // With x from -100 to 100, a fill of 0.25 and origin 1, the quad starts at x = 50 and u =
    // 0.75.
    if (fillOrigin == 0) {
      p1[axis] = r.min[axis] + r.size[axis] * fillAmount_;
      uv1[axis] = fillAmount_;
    } else {
      p0[axis] = r.Max()[axis] - r.size[axis] * fillAmount_;
      uv0[axis] = 1.0f - fillAmount_;
    }
    AddLocalQuad(ctx, p0, p1, uv0, uv1, c);
    return;
  }
  const std::vector<glm::vec2> fan = RadialOutline(r, fillAmount_, fillOrigin, fillClockwise);
  std::vector<UiVertex> verts;
  std::vector<std::uint32_t> idx;
  for (glm::vec2 p : fan) {
    // Populate has already turned away empty rectangles, so r.size is above zero on both axes
    // here.
    const glm::vec2 uv = (p - r.min) / r.size;
    verts.push_back({GetNode().TransformPoint({p.x, p.y, 0}), uv, c});
  }
  for (std::uint32_t i = 1; i + 1 < verts.size(); ++i) {
    idx.insert(idx.end(), {0, i, i + 1});
  }
  ctx.mesh->Add(verts, idx);
}

}  // namespace dy
