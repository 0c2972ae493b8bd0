/*
 * Turns a label's string into textured quads. Populate leaves early when nothing would show, gets
 * the lines from Layout, then adds shadow, outline and face in that order so that later quads
 * cover earlier ones. Layout keeps its last result until the string, font, style or rectangle size
 * changes.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiSystem.h"

namespace dy {

void Text::Dump(nlohmann::json& out) const {
  Graphic::Dump(out);
  out["text"] = text_;
  out["fontSize"] = fontSize;
}

const LaidText& Text::Layout(const Font& font) {
  const RectTransform* rt = GetRectTransform();
  const glm::vec2 rect = rt ? rt->GetRect().size : glm::vec2(0.0f);
  const TextStyle style{fontSize, alignment, wrap, lineSpacing};
  // The font is compared by address. Colours, shadow and outline are left out because they do not
  // move a glyph within the layout.
  const bool same = laidFont_ == &font && laidText_ == text_ && laidRect_ == rect &&
                    laidStyle_.fontSize == style.fontSize && laidStyle_.alignment == style.alignment &&
                    laidStyle_.wrap == style.wrap && laidStyle_.lineSpacing == style.lineSpacing;
  if (!same) {
    laid_ = LayoutText(font, DecodeUtf8(text_), style, rect);
    laidText_ = text_;
    laidStyle_ = style;
    laidRect_ = rect;
    laidFont_ = &font;
  }
  return laid_;
}

void Text::AddGlyphs(const DrawContext& ctx, const LaidText& laid, glm::vec2 origin, glm::vec2 shift, glm::vec4 c) {
  // Glyphs are fetched at a whole pixel size: fontSize 36 at 1.5 pixels per unit asks for 54, and
  // each glyph pixel then spans 36 / 54 units. Outside 4 to 256 the quads are scaled instead, so
  // the label keeps its size.
  const int px = std::clamp(static_cast<int>(std::lround(fontSize * ctx.pixelsPerUnit)), 4, 256);
  const float unitsPerPixel = fontSize / static_cast<float>(px);
  const glm::u8vec4 c8 = ToColor8(c);
  for (const TextLine& line : laid.lines) {
    for (const PlacedGlyph& g : line.glyphs) {
      const AtlasGlyph* a = ctx.ui->GetGlyph(g.codepoint, px);
      if (a == nullptr || a->size.x == 0) continue;
      const glm::vec2 p0 = origin + shift + g.pen + glm::vec2(a->offset) * unitsPerPixel;
      const glm::vec2 p1 = p0 + glm::vec2(a->size) * unitsPerPixel;
      AddLocalQuad(ctx, p0, p1, a->uv0, a->uv1, c8);
    }
  }
}

void Text::Populate(const DrawContext& ctx) {
  const Font* font = ctx.ui->GetFont();
  if (font == nullptr || text_.empty()) return;
  const RectTransform* rt = GetRectTransform();
  if (rt == nullptr) return;
  glm::vec4 c = GetTintedColor();
  c.a *= ctx.alpha;
  if (c.a <= 0.0f) return;
  const LaidText& laid = Layout(*font);
  const glm::vec2 origin = rt->GetRect().min;
  ctx.mesh->Use(&ctx.ui->GetGlyphBitmap(), ctx.clipped, ctx.scissor);
  if (shadowColor.a > 0.0f) {
    // Scaled by the face's alpha, so the shadow fades together with the label.
    AddGlyphs(ctx, laid, origin, shadowOffset, {glm::vec3(shadowColor), shadowColor.a * c.a});
  }
  if (outlineColor.a > 0.0f && outlineWidth > 0.0f) {
    const glm::vec4 oc{glm::vec3(outlineColor), outlineColor.a * c.a};
    // Eight copies, 45 degrees apart on a circle of radius outlineWidth, make the outline; each
    // adds a full set of glyph quads.
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 0.785398f;
      AddGlyphs(ctx, laid, origin, glm::vec2(std::cos(a), std::sin(a)) * outlineWidth, oc);
    }
  }
  AddGlyphs(ctx, laid, origin, glm::vec2(0.0f), c);
}

}  // namespace dy
