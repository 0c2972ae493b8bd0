#include <algorithm>

#include <glm/glm.hpp>

#include <gtest/gtest.h>

#include "e2e/Picture.h"

#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

// The beam's cyan: strong green and blue, little red.
bool Beam(glm::ivec3 c) { return c.g > 170 && c.b > 170 && c.r < c.g - 60; }

// Beam pixels within `reach` pixels of `p`.
int BeamNear(const Picture& picture, glm::vec2 p, int reach) { return Count(picture, p, reach, Beam); }

// Mid-construction: the ship brings the new model back to its building and the beam joins them.
// Along the line from the ship to the model the beam shows; well off that line it does not.
TEST(FleetScreenshotTest, TheBeamJoinsTheShipAndTheModelMidConstruction) {
  GameRun game;
  const std::filesystem::path png = game.WorkDir() / "beam.png";
  const RunResult r =
      game.Run(kSkipTutorial + kIntoMain +
                   "tap LevelParent/Level1/RoundBox_1\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\nwait 8.5\n",
               {"--screenshot", png.string(), "--frames", "2"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json* shipNode = FindNode(r.dump, "SpaceshipParent/Fighter");
  ASSERT_NE(shipNode, nullptr);
  ASSERT_EQ((*FindComponent(*shipNode, "SpaceshipController"))["status"], "BuildDone");

  const Picture picture = LoadPicture(png);
  ASSERT_EQ(picture.width, 540);
  const glm::vec2 ship = ScreenOf(r.dump, "SpaceshipParent/Fighter");
  const glm::vec2 model = ScreenOf(r.dump, "LevelParent/Level1/RoundBox_1/Level1");
  ASSERT_GE(ship.x, 0.0f);
  ASSERT_GE(model.x, 0.0f);
  ASSERT_GT(glm::distance(ship, model), 40.0f) << "the two must be apart on screen to see a beam";

  int onLine = 0;
  for (float t : {0.3f, 0.45f, 0.6f}) onLine += BeamNear(picture, glm::mix(ship, model, t), 4) > 0 ? 1 : 0;
  EXPECT_EQ(onLine, 3) << "ship " << ship.x << "," << ship.y << " model " << model.x << "," << model.y;
  const glm::vec2 across = glm::normalize(glm::vec2(-(model - ship).y, (model - ship).x));
  EXPECT_EQ(BeamNear(picture, glm::mix(ship, model, 0.45f) + across * 60.0f, 4), 0);
}

}  // namespace
}  // namespace dy::e2e
