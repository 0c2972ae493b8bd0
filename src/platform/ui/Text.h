#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace dy {

// A label: UTF-8 text in the node's rectangle, in English or Chinese, with size, colour,
// alignment, wrapping and an optional outline and drop shadow (alpha 0 = none).
class Text : public Behaviour<Text, Graphic> {
 public:
  std::string TypeName() const override { return "Text"; }
  void Dump(nlohmann::json& out) const override;
  void Populate(const DrawContext& ctx) override;

  const std::string& GetText() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float fontSize = 36.0f;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1.0f;
  glm::vec4 outlineColor{0.0f};
  float outlineWidth = 2.0f;
  glm::vec4 shadowColor{0.0f};
  glm::vec2 shadowOffset{2.0f, -3.0f};

  // The lines as laid out in the node's rectangle (needs the UI system's font); empty without one.
  const LaidText& Layout(const Font& font);

 private:
  void AddGlyphs(const DrawContext& ctx, const LaidText& laid, glm::vec2 origin, glm::vec2 shift, glm::vec4 c);

  std::string text_;
  // The last layout and what it was made from.
  LaidText laid_;
  std::string laidText_;
  TextStyle laidStyle_;
  glm::vec2 laidRect_{-1.0f};
  const Font* laidFont_ = nullptr;
};

}  // namespace dy
