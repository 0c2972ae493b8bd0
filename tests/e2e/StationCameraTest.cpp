#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/SceneView.h"
#include "e2e/StationDump.h"

namespace dy::e2e {
namespace {

struct CameraState {
  float pitch = -1;
  float yaw = -1;
  float fieldOfView = -1;
  float timeScale = -1;
  int gameTimeScale = -1;
};

CameraState CameraOf(const nlohmann::json& dump) {
  CameraState s;
  const nlohmann::json* game = Manager(dump, "GameManager");
  if (game == nullptr) return s;
  s.pitch = (*game)["offs"][0].get<float>();
  s.yaw = (*game)["offs"][1].get<float>();
  s.fieldOfView = (*game)["fieldOfView"].get<float>();
  s.timeScale = dump["timeScale"].get<float>();
  s.gameTimeScale = dump["localData"]["curGameTimeScale"].get<int>();
  return s;
}

// One script through the whole camera control: each step's dump against what it should show.
// The screen is 540x960; the station fills the middle, the bottom bar is the lowest 120 pixels.
TEST(StationCameraTest, OrbitZoomAndDeveloperKeysThroughTheGame) {
  struct Step {
    const char* name;
    const char* commands;
    CameraState want;
  };
  const Step steps[] = {
      {"the start of Main", "", {45, -40, 60, 1, 1}},
      // Up the screen by 300 px: 30 degrees lower; the yaw follows a sideways move.
      {"drag up and right", "drag 270 400 370 700 0.5\n", {15, -30, 60, 1, 1}},
      {"drag far up stops at the horizon", "drag 270 200 270 800 0.5\n", {0, -30, 60, 1, 1}},
      {"drag far down stops at 60", "drag 270 800 270 100 0.5\n", {60, -30, 60, 1, 1}},
      {"a drag along the bottom bar turns nothing", "drag 60 40 480 40 0.5\n", {60, -30, 60, 1, 1}},
      // Fingers closing by 200 px: 10 degrees wider.
      {"pinch in zooms out", "pinch -200 0.3\npinch -200 0.3\npinch -160 0.3\n", {60, -30, 88, 1, 1}},
      {"88 to 92 in one frame stays at 88", "pinch -80 0\n", {60, -30, 88, 1, 1}},
      {"88 to 89.5 is taken", "pinch -30 0\n", {60, -30, 89.5f, 1, 1}},
      {"fingers apart zoom in", "pinch 390 0.3\n", {60, -30, 70, 1, 1}},
      {"F5 runs the clock at three times", "key F5\n", {60, -30, 70, 3, 1}},
      {"F6 puts it back", "key F6\n", {60, -30, 70, 1, 1}},
  };
  GameRun game;
  std::string script = std::string(kSkipTutorial) + kIntoMain;
  for (size_t i = 0; i < std::size(steps); ++i) {
    script += steps[i].commands;
    script += "dump " + (game.WorkDir() / ("step" + std::to_string(i) + ".json")).string() + "\n";
  }
  const RunResult r = game.Run(script);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    const CameraState got = CameraOf(ReadDumpFile(game.WorkDir() / ("step" + std::to_string(i) + ".json")));
    EXPECT_NEAR(got.pitch, s.want.pitch, 1e-3) << s.name;
    EXPECT_NEAR(got.yaw, s.want.yaw, 1e-3) << s.name;
    EXPECT_NEAR(got.fieldOfView, s.want.fieldOfView, 1e-2) << s.name;
    EXPECT_FLOAT_EQ(got.timeScale, s.want.timeScale) << s.name;
    EXPECT_EQ(got.gameTimeScale, s.want.gameTimeScale) << s.name << ": the developer keys leave the game's own scale";
  }
}

// The rig is written from the manager's rotation: after an orbit the camera looks at the pivot
// from the pitch it was given.
TEST(StationCameraTest, TheCameraLooksAtTheStationFromThePitch) {
  GameRun game;
  const RunResult r = game.Run(std::string(kSkipTutorial) + kIntoMain + "drag 270 400 270 550 0.5\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json* rig = FindNode(r.dump, "CameraRig");
  const nlohmann::json* camera = FindNode(r.dump, "CameraRig/Main Camera");
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(camera, nullptr);
  const auto at = [](const nlohmann::json& n, int i) { return n["position"][i].get<double>(); };
  const double dx = at(*camera, 0) - at(*rig, 0), dy = at(*camera, 1) - at(*rig, 1), dz = at(*camera, 2) - at(*rig, 2);
  const double elevation = std::atan2(dy, std::sqrt(dx * dx + dz * dz)) * 180.0 / 3.14159265358979;
  EXPECT_NEAR(elevation, 30.0, 0.05) << "45 degrees less 15 for 150 px up the screen";
  const nlohmann::json* manager = Manager(r.dump, "GameManager");
  ASSERT_NE(manager, nullptr);
  EXPECT_NEAR((*manager)["pivotEuler"][0].get<double>(), 30.0, 1e-3);
}

// Drift objects come in 7 to 10 units beyond the sides of the station's rectangle.
constexpr float kDriftLanes = 10.0f;

// The opening view of every level, on a 9:16 phone and on a taller 9:19.5 one, shows the station
// and the lanes its drift objects come in on: the station's box widened by the lanes on every side
// of the ground, down to the drift plane, lies in the part of the screen the menus leave free.
TEST(StationCameraTest, TheOpeningViewFramesTheStationAndItsDriftLanes) {
  for (const char* window : {"540x960", "540x1170"}) {
    for (int level = 1; level <= 5; ++level) {
      SCOPED_TRACE(std::string(window) + " level " + std::to_string(level));
      GameRun game;
      const RunResult r =
          game.Run("set-int LevelName " + std::to_string(level) + "\n" + kIntoMain, {"--window", window});
      ASSERT_EQ(r.exitCode, 0) << r.output;
      const std::optional<SceneView> view = SceneView::Of(r.dump);
      ASSERT_TRUE(view.has_value());
      const nlohmann::json* station = Manager(r.dump, "BuildingsManager");
      ASSERT_NE(station, nullptr);
      const glm::vec3 c = Vec3Of((*station)["spaceStationCenter"]);
      const glm::vec3 l = Vec3Of((*station)["spaceStationLength"]);
      ASSERT_GT(l.x, 1.0f);
      const FreeScreen free = FreeScreen::Of(r.dump);
      ASSERT_GT(free.band.hi.y - free.band.lo.y, 0.5f * view->screen.y);
      // The drift plane is the drift field's ground, where its objects move.
      const nlohmann::json* field = FindNode(r.dump, "DriftManager");
      ASSERT_NE(field, nullptr);
      const float driftY = (*field)["position"][1].get<float>();
      for (const float y : {c.y - l.y, c.y + l.y, driftY}) {
        for (const float sx : {-1.0f, 1.0f}) {
          for (const float sz : {-1.0f, 1.0f}) {
            const glm::vec3 corner(c.x + sx * (l.x + kDriftLanes), y, c.z + sz * (l.z + kDriftLanes));
            const std::optional<glm::vec2> at = view->Project(corner);
            ASSERT_TRUE(at.has_value());
            EXPECT_TRUE(free.band.Contains(*at)) << "(" << corner.x << ", " << corner.y << ", " << corner.z
                                                 << ") shows at (" << at->x << ", " << at->y << ")";
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace dy::e2e
