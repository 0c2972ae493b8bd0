// A language file: the input is the English table; the game reads every text by term, fills in
// format arguments, and shows the term itself where a text is missing.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>

#include "fuzz/FuzzSupport.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"

namespace {

// Lays the text out as labels do: wrapped in a narrow box, on one line, and in a box too small for
// a single character.
void LayOut(const dy::Font* font, const std::string& text) {
  if (font == nullptr) return;
  const std::u32string characters = dy::DecodeUtf8(text);
  for (const auto& [style, box] :
       {std::pair{dy::TextStyle{36.0f, dy::TextAnchor::MiddleCenter, true, 1.0f}, glm::vec2(300, 80)},
        std::pair{dy::TextStyle{24.0f, dy::TextAnchor::UpperLeft, false, 1.2f}, glm::vec2(100, 30)},
        std::pair{dy::TextStyle{36.0f, dy::TextAnchor::LowerRight, true, 1.0f}, glm::vec2(1, 1)}}) {
    const dy::LaidText laid = dy::LayoutText(*font, characters, style, box);
    std::size_t placed = 0;
    for (const auto& line : laid.lines) placed += line.glyphs.size();
    DY_FUZZ_CHECK(placed <= characters.size(), text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dy::Log::SetQuiet(true);
  static const std::unique_ptr<dy::Font> font = dy::Font::Load(dy::UiSystem::Options().fontPath);
  const std::string_view text = dy::fuzz::Text(data, size);
  dy::fuzz::Scratch::Clear();
  dy::fuzz::Scratch::Write("en.json", text);
  dy::Localization lang(dy::fuzz::Scratch::Dir());
  DY_FUZZ_CHECK(lang.GetLanguage() == "English", lang.GetLanguage());

  // The terms the file names, as the game would ask for them.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) return 0;
  for (const auto& [term, value] : document.items()) {
    const std::string shown = lang.Get(term);
    const bool hasText = value.is_string() && !value.get_ref<const std::string&>().empty();
    DY_FUZZ_CHECK(lang.HasText(term) == hasText, term);
    DY_FUZZ_CHECK(shown == (hasText ? value.get<std::string>() : term), term);
    LayOut(font.get(), shown);
    LayOut(font.get(), lang.Format(term, 1234567));
    (void)lang.Format(term, std::string("Level 2"));
    (void)lang.Format(term, 2.5f);
  }
  // The other languages have no file here: every term shows as itself.
  for (const auto& language : dy::Localization::Languages())
    DY_FUZZ_CHECK(lang.SetLanguage(language.name), language.name);
  dy::Log::ClearRecent();
  return 0;
}
