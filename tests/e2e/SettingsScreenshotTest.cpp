#include <string>
#include <vector>

#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "e2e/DriftDump.h"
#include "e2e/GameRun.h"
#include "e2e/Picture.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

// The main screen and the settings page in each language, drawn: every label shows its own
// glyphs. A text whose glyphs were missing would draw nothing or the same box for every
// character, so the Chinese labels must differ from each other as well as from the English.
struct Shot {
  Picture picture;
  nlohmann::json dump;
};

Shot Take(const std::string& lang, bool settingsOpen) {
  GameRun game;
  const auto png = game.WorkDir() / "shot.png";
  std::string script = std::string(kSkipTutorial) + "wait 3\n";
  if (settingsOpen) script += "tap Canvas/BottomBtn/SettingsBtn\nwait 1\n";
  const RunResult r = game.Run(script, {"--lang", lang, "--screenshot", png.string(), "--frames", "2"});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  return {LoadPicture(png), r.dump};
}

// The pixels of a box around `centre` that pass `ink`, as a mask.
template <class Ink>
std::vector<bool> Mask(const Picture& p, glm::vec2 centre, glm::ivec2 half, Ink ink) {
  std::vector<bool> mask;
  for (int y = -half.y; y <= half.y; ++y) {
    for (int x = -half.x; x <= half.x; ++x)
      mask.push_back(ink(p.At(static_cast<int>(centre.x) + x, static_cast<int>(centre.y) + y)));
  }
  return mask;
}

int Count(const std::vector<bool>& mask) {
  int n = 0;
  for (bool b : mask) n += b ? 1 : 0;
  return n;
}

int Differ(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
  return n;
}

bool White(glm::ivec3 c) { return c.r > 215 && c.g > 215 && c.b > 215; }
// The page's dark blue-grey text on its light rows.
bool DarkText(glm::ivec3 c) { return c.r < 110 && c.g < 120 && c.b < 150; }

const char* kLanguages[] = {"English", "ChineseSimplified", "ChineseTraditional"};

TEST(SettingsScreenshot, TheSettingsPageInEachLanguage) {
  std::vector<std::vector<bool>> titles, names, labels;
  for (const char* lang : kLanguages) {
    SCOPED_TRACE(lang);
    const Shot shot = Take(lang, true);
    ASSERT_EQ(shot.picture.width, 540);
    const nlohmann::json* menu = Manager(shot.dump, "MenuManager");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ((*menu)["pages"]["settingsPage"]["state"], "open");
    const std::string page = "Canvas/SettingsPage/Content/";
    // White letters on the blue title bar.
    titles.push_back(Mask(shot.picture, ScreenOf(shot.dump, page + "Title/Text"), {90, 18}, White));
    EXPECT_GT(Count(titles.back()), 60);
    const glm::ivec3 bar = shot.picture.At(ScreenOf(shot.dump, page + "Title/Text") + glm::vec2(-120.0f, 0.0f));
    EXPECT_GT(bar.b, bar.r + 60) << ShowColour(bar);
    // The language's own name between the arrows, and the music row's label.
    names.push_back(Mask(shot.picture, ScreenOf(shot.dump, page + "Language/Name"), {48, 12}, DarkText));
    EXPECT_GT(Count(names.back()), 30);
    labels.push_back(
        Mask(shot.picture, ScreenOf(shot.dump, page + "Music/Label") - glm::vec2(40.0f, 0.0f), {36, 12}, DarkText));
    EXPECT_GT(Count(labels.back()), 30);
    // Every switch on, as a first start has them: the green track left of the knob.
    for (const char* row : {"Music", "Sound", "Vibrate"}) {
      const glm::ivec3 track = shot.picture.At(ScreenOf(shot.dump, page + row + "/Toggle") - glm::vec2(28.0f, 0.0f));
      EXPECT_GT(track.g, track.r + 60) << row << " " << ShowColour(track);
    }
  }
  for (size_t a = 0; a < titles.size(); ++a) {
    for (size_t b = a + 1; b < titles.size(); ++b) {
      SCOPED_TRACE(std::string(kLanguages[a]) + " / " + kLanguages[b]);
      EXPECT_GT(Differ(titles[a], titles[b]), 40);
      EXPECT_GT(Differ(names[a], names[b]), 40);
      EXPECT_GT(Differ(labels[a], labels[b]), 30);
    }
  }
}

TEST(SettingsScreenshot, TheMainScreenInEachLanguage) {
  std::vector<std::vector<bool>> buttons, titles;
  for (const char* lang : kLanguages) {
    SCOPED_TRACE(lang);
    const Shot shot = Take(lang, false);
    ASSERT_EQ(shot.picture.width, 540);
    // The settings button's white label on its purple face, and the level's title.
    const glm::vec2 label = ScreenOf(shot.dump, "Canvas/BottomBtn/SettingsBtn/Text");
    buttons.push_back(Mask(shot.picture, label, {44, 12}, White));
    EXPECT_GT(Count(buttons.back()), 30);
    const glm::ivec3 face = shot.picture.At(label + glm::vec2(0.0f, 40.0f));
    EXPECT_GT(face.b, face.g + 40) << ShowColour(face);
    titles.push_back(Mask(shot.picture, ScreenOf(shot.dump, "Canvas/LevelProgress/Title"), {40, 12},
                          [](glm::ivec3 c) { return c.r > 170 && c.g > 170 && c.b > 170; }));
    EXPECT_GT(Count(titles.back()), 20);
  }
  for (size_t a = 0; a < buttons.size(); ++a) {
    for (size_t b = a + 1; b < buttons.size(); ++b) {
      SCOPED_TRACE(std::string(kLanguages[a]) + " / " + kLanguages[b]);
      EXPECT_GT(Differ(buttons[a], buttons[b]), 30);
      EXPECT_GT(Differ(titles[a], titles[b]), 20);
    }
  }
}

}  // namespace
}  // namespace dy::e2e
