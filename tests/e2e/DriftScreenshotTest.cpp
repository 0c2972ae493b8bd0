#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "e2e/Picture.h"

#include <filesystem>
#include <iostream>

#include "e2e/DriftDump.h"

namespace dy::e2e {
namespace {

// Lit rock or metal, against the dark sky: the brightest pixel of a small square around `at`
// (the node's pivot may sit in a crater's shadow).
int Brightest(const Picture& p, glm::vec2 at) {
  int best = 0;
  for (int dy = -6; dy <= 6; ++dy) {
    for (int dx = -6; dx <= 6; ++dx) {
      const glm::ivec3 c = p.At(glm::ivec2(at) + glm::ivec2(dx, dy));
      best = std::max(best, c.r + c.g + c.b);
    }
  }
  return best;
}

// The field a minute into a level with a converter: meteorites, a wreckage piece and tanks
// drift around the station, and a tapped meteorite flashes while the ship comes for it.
TEST(DriftScreenshotTest, MeteoritesWreckageAndAFlashingTappedOne) {
  GameRun game;
  StoreConverterLevel(game, 1);
  const std::filesystem::path png = game.WorkDir() / "drift.png";
  const RunResult r = game.Run(
      std::string(kSkipTutorial) + kIntoMain + "pinch -600 0.5\nwait 61.5\ntap DriftManager/Meteorite[1]\nwait 0.2\n",
      {"--screenshot", png.string(), "--frames", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Kept for a look after the run.
  const std::filesystem::path kept = std::filesystem::temp_directory_path() / "driftyard-drift-field.png";
  std::filesystem::copy_file(png, kept, std::filesystem::copy_options::overwrite_existing);
  std::cout << "picture: " << kept.string() << "\n";
  const Picture picture = LoadPicture(png);
  ASSERT_EQ(picture.width, 540);
  ASSERT_EQ(picture.height, 960);

  const nlohmann::json* field = Manager(r.dump, "DriftManager");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(CountTagged(*field, "Wreckage"), 1);
  int shownMeteorites = 0;
  int shownWreckage = 0;
  for (const auto& object : (*field)["objects"]) {
    const nlohmann::json* node = FindNode(r.dump, object["path"]);
    if (node == nullptr || !object["active"].get<bool>() || (*node)["screen"].is_null()) continue;
    const glm::vec2 at{(*node)["screen"][0].get<float>(), (*node)["screen"][1].get<float>()};
    if (at.x < 10 || at.y < 150 || at.x > 530 || at.y > 850) continue;  // off screen or under the bars
    const bool lit = Brightest(picture, at) > 150;
    std::cout << object["path"] << " at " << at.x << "," << at.y << (lit ? " lit" : " dark") << "\n";
    if (object["tag"] == "Meteorite") shownMeteorites += lit ? 1 : 0;
    if (object["tag"] == "Wreckage") shownWreckage += lit ? 1 : 0;
  }
  EXPECT_GE(shownMeteorites, 2);
  EXPECT_EQ(shownWreckage, 1);
  const nlohmann::json* tapped = DriftObject(r.dump, "DriftManager/Meteorite[1]");
  ASSERT_NE(tapped, nullptr);
  EXPECT_TRUE((*tapped)["flashing"].get<bool>());
  EXPECT_EQ(r.dump["localData"]["driftCount"], 1);
}

}  // namespace
}  // namespace dy::e2e
