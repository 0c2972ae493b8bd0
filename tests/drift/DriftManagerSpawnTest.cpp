#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "drift/DriftManagerFixture.h"

namespace dy::testing {
namespace {

class DriftManagerSpawnTest : public DriftWorld {};

struct TimerCase {
  DriftType type;
  const char* tag;
  float period;
  int cap;
};

const TimerCase kTimers[] = {
    {DriftType::Meteorite, "Meteorite", 8.0f, 8},
    {DriftType::Wreckage, "Wreckage", 60.0f, 3},
    {DriftType::MaterialTank, "MaterialTank", 20.0f, 4},
};

int& CountOf(DriftManager& m, DriftType type) { return m.Kind(type)->num; }
float& TimerOf(DriftManager& m, DriftType type) { return m.Kind(type)->time; }

class DriftManagerTimerTest : public DriftWorld, public ::testing::WithParamInterface<TimerCase> {
 protected:
  // Runs `seconds`, marking each new object as taken as soon as it shows, so that none expires
  // (an untapped object leaves after 120 s) while the kinds with long periods fill up.
  void RunKeeping(float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f) {
      RunFor(std::min(1.0f, seconds - t));
      for (Node* n : Live(GetParam().tag)) n->GetComponent<DriftController>()->BeCollected();
    }
  }
};

// Each kind fills up to its cap, one per period of game time; at the cap its timer stands still
// where it was, and a freed place is filled once the rest of the period has run, not at once.
TEST_P(DriftManagerTimerTest, FillsToTheCapStandsStillAndResumesWhereItStopped) {
  const TimerCase& c = GetParam();
  DriftManager& m = MakeField(1);
  // The first object comes exactly one period in.
  RunFor(c.period - 0.5f);
  EXPECT_EQ(Live(c.tag).size(), 0u);
  RunFor(1.0f);
  EXPECT_EQ(Live(c.tag).size(), 1u);
  RunKeeping(c.period * static_cast<float>(c.cap));
  ASSERT_EQ(Live(c.tag).size(), static_cast<size_t>(c.cap));
  EXPECT_EQ(CountOf(m, c.type), c.cap);

  // Stopped part-way: the timer keeps its value through any time at the cap.
  TimerOf(m, c.type) = c.period - 3.0f;
  RunKeeping(c.period * 2.0f);
  EXPECT_FLOAT_EQ(TimerOf(m, c.type), c.period - 3.0f);
  EXPECT_EQ(Live(c.tag).size(), static_cast<size_t>(c.cap));

  ObjectPool::Instance().UnSpawn(Live(c.tag).front());
  EXPECT_EQ(CountOf(m, c.type), c.cap - 1) << "the object gives its place back when switched off";
  RunFor(2.5f);
  EXPECT_EQ(Live(c.tag).size(), static_cast<size_t>(c.cap - 1));
  RunFor(1.0f);
  EXPECT_EQ(Live(c.tag).size(), static_cast<size_t>(c.cap));
  EXPECT_EQ(CountOf(m, c.type), c.cap);
}

// A long frame carries what it ran past the period into the next one: one object per period at
// any frame time, not one per period rounded up to whole frames.
TEST_P(DriftManagerTimerTest, OnePerPeriodAtAnyFrameTime) {
  const TimerCase& c = GetParam();
  MakeField(1);
  const float dt = 0.7f;
  const double until = c.period * (c.cap - 1) + 0.5;
  for (double t = 0.0; t < until; t += dt) {
    app.Tick(dt);
    for (Node* n : Live(c.tag)) n->GetComponent<DriftController>()->BeCollected();
  }
  EXPECT_EQ(Live(c.tag).size(), static_cast<size_t>(c.cap - 1));
}

INSTANTIATE_TEST_SUITE_P(Kinds, DriftManagerTimerTest, ::testing::ValuesIn(kTimers),
                         [](const auto& info) { return std::string(info.param.tag); });

// The timers run on game time: with the clock stopped (an ad on screen) nothing spawns; before
// the tutorial is over nothing spawns at all.
TEST_F(DriftManagerSpawnTest, NothingSpawnsWhileGameTimeStandsOrTheTutorialRuns) {
  DriftManager& m = MakeField(1);
  app.time.SetTimeScale(0.0f);
  RunFor(130.0f);
  EXPECT_EQ(m.DriftObjects().size(), 0u);
  EXPECT_NEAR(m.Kind(DriftType::Meteorite)->time, kFrame, 1e-5f) << "only the frame that started the field counted";

  app.time.SetTimeScale(1.0f);
  LocalData::gameInit = false;
  RunFor(130.0f);
  EXPECT_EQ(m.DriftObjects().size(), 0u);

  // Double speed: a meteorite every 4 s of real time.
  LocalData::gameInit = true;
  app.time.SetTimeScale(2.0f);
  RunFor(4.1f);
  EXPECT_EQ(Live("Meteorite").size(), 1u);
}

struct ConverterCase {
  int converterLevel;  // negative: the level has no converter
  bool wreckage;
};

class DriftManagerConverterTest : public DriftWorld, public ::testing::WithParamInterface<ConverterCase> {};

// Wreckage needs a converter that has been bought (level above 0); buying one later turns it on.
TEST_P(DriftManagerConverterTest, NoWreckageBeforeTheConverterIsBought) {
  const ConverterCase& c = GetParam();
  DriftManager& m = MakeField(c.converterLevel);
  EXPECT_EQ(m.IsWreckage(), c.wreckage);
  RunFor(61.0f);
  EXPECT_EQ(Live("Wreckage").size(), c.wreckage ? 1u : 0u);
  EXPECT_EQ(m.Kind(DriftType::Wreckage)->num, c.wreckage ? 1 : 0);
  if (c.wreckage) return;
  // The station's purchase of a converter.
  m.SetIsWreckage(true);
  RunFor(60.5f);
  EXPECT_EQ(Live("Wreckage").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Levels, DriftManagerConverterTest,
                         ::testing::Values(ConverterCase{-1, false}, ConverterCase{0, false}, ConverterCase{1, true},
                                           ConverterCase{2, true}));

// Every new object lies 7 to 10 units beyond one side of the station's rectangle, anywhere along
// that side, level with it, turned about y by a whole degree; only tanks are tilted, by exactly
// 30 degrees about x or z.
TEST_F(DriftManagerSpawnTest, PlacementBesideOneSideAndTheTilt) {
  DriftManager& m = MakeField(1);
  const BuildingsManager& station = *BuildingsManager::Instance();
  const glm::vec3 c = station.SpaceStationCenter();
  const glm::vec3 l = station.SpaceStationLength();
  ASSERT_GT(l.x, 0.5f);
  ASSERT_GT(l.z, 0.5f);
  const float minX = c.x - l.x, maxX = c.x + l.x, minZ = c.z - l.z, maxZ = c.z + l.z;
  constexpr float eps = 1e-3f;

  for (DriftType type : {DriftType::Meteorite, DriftType::Wreckage, DriftType::MaterialTank}) {
    SCOPED_TRACE(static_cast<int>(type));
    std::set<int> sides;
    std::set<std::pair<int, int>> tilts;
    for (int i = 0; i < 200; ++i) {
      Node* node = m.CreateDrift(type);
      ASSERT_NE(node, nullptr);
      EXPECT_EQ(node->GetParent(), &m.GetNode());
      const glm::vec3 p = node->GetLocalPosition();
      EXPECT_FLOAT_EQ(p.y, 0.0f);
      const bool insideX = p.x >= minX - eps && p.x <= maxX + eps;
      const bool insideZ = p.z >= minZ - eps && p.z <= maxZ + eps;
      EXPECT_FALSE(insideX && insideZ) << "inside the station at " << p.x << ", " << p.z;
      int side = -1;
      float beyond = 0.0f;
      if (p.x < minX - eps && insideZ) side = 0, beyond = minX - p.x;
      if (p.x > maxX + eps && insideZ) side = 1, beyond = p.x - maxX;
      if (p.z > maxZ + eps && insideX) side = 2, beyond = p.z - maxZ;
      if (p.z < minZ - eps && insideX) side = 3, beyond = minZ - p.z;
      ASSERT_NE(side, -1) << "beside no side at " << p.x << ", " << p.z;
      EXPECT_GE(beyond, 7.0f - eps);
      EXPECT_LE(beyond, 10.0f + eps);
      sides.insert(side);
      const auto* drift = node->GetComponent<DriftController>();
      ASSERT_NE(drift, nullptr);
      EXPECT_EQ(static_cast<int>(drift->createDirection), side);
      EXPECT_EQ(drift->driftType, type);

      const glm::vec3 yaw = node->GetLocalEulerAngles();
      EXPECT_NEAR(yaw.x, 0.0f, 1e-3f);
      EXPECT_NEAR(yaw.z, 0.0f, 1e-3f);
      EXPECT_NEAR(yaw.y, std::round(yaw.y), 2e-3f) << "a whole degree";

      const glm::quat tilt = node->FindChild("Model")->GetLocalRotation();
      const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(tilt.w))));
      if (type != DriftType::MaterialTank) {
        EXPECT_NEAR(angle, 0.0f, 1e-2f);
        continue;
      }
      EXPECT_NEAR(angle, 30.0f, 1e-2f);
      const glm::vec3 axis = glm::normalize(glm::vec3(tilt.x, tilt.y, tilt.z)) * (tilt.w < 0 ? -1.0f : 1.0f);
      EXPECT_NEAR(axis.y, 0.0f, 1e-4f);
      EXPECT_TRUE(std::abs(std::abs(axis.x) - 1.0f) < 1e-4f || std::abs(std::abs(axis.z) - 1.0f) < 1e-4f);
      tilts.insert({static_cast<int>(std::round(axis.x)), static_cast<int>(std::round(axis.z))});
      ObjectPool::Instance().UnSpawn(node);
    }
    EXPECT_EQ(sides.size(), 4u) << "every side is used";
    if (type == DriftType::MaterialTank) {
      EXPECT_EQ(tilts.size(), 4u) << "+x, -x, +z and -z all occur";
    }
  }
}

// The tutorial's meteorite waits at (23, 0, 16) without drifting or expiring; it is counted, so
// the count stays equal to the live meteorites before and after its delivery and the cap of 8
// holds.
TEST_F(DriftManagerSpawnTest, TheTutorialMeteoriteIsCountedAndKeepsTheCapAtEight) {
  DriftManager& m = MakeField();
  LocalData::gameInit = false;
  Node* novice = m.CreateNoviceDrift();
  ASSERT_NE(novice, nullptr);
  EXPECT_EQ(novice->GetParent(), &m.GetNode());
  EXPECT_EQ(novice->GetLocalPosition(), glm::vec3(23.0f, 0.0f, 16.0f));
  EXPECT_EQ(m.Kind(DriftType::Meteorite)->num, 1);
  RunFor(150.0f);
  const auto* drift = novice->GetComponent<DriftController>();
  EXPECT_TRUE(novice->IsActiveSelf()) << "it never expires";
  EXPECT_FALSE(drift->IsMove());
  EXPECT_EQ(novice->GetLocalPosition(), glm::vec3(23.0f, 0.0f, 16.0f));

  LocalData::gameInit = true;
  RunFor(8.0f * 10.0f);
  EXPECT_EQ(Live("Meteorite").size(), 8u);
  EXPECT_EQ(m.Kind(DriftType::Meteorite)->num, 8);
  // Delivered: switched off, and the count follows.
  ObjectPool::Instance().UnSpawn(novice);
  EXPECT_EQ(m.Kind(DriftType::Meteorite)->num, 7);
  RunFor(8.0f * 5.0f);
  EXPECT_EQ(Live("Meteorite").size(), 8u) << "never a ninth";
  EXPECT_EQ(m.Kind(DriftType::Meteorite)->num, 8);
}

// The dump names every object with its type, tag, layer and state, and the counts and timers.
TEST_F(DriftManagerSpawnTest, DumpShowsObjectsCountsAndTimers) {
  DriftManager& m = MakeField(1);
  RunFor(20.5f);
  nlohmann::json out;
  m.Dump(out);
  EXPECT_EQ(out["meteoriteNum"], 2);
  EXPECT_EQ(out["materialTankNum"], 1);
  EXPECT_EQ(out["liveMeteorites"], 2);
  EXPECT_EQ(out["liveMaterialTanks"], 1);
  EXPECT_NEAR(out["meteoriteTime"].get<double>(), 4.5, 0.05);
  EXPECT_TRUE(out["isWreckage"].get<bool>());
  ASSERT_EQ(out["objects"].size(), 3u);
  const nlohmann::json& first = out["objects"][0];
  EXPECT_EQ(first["tag"], "Meteorite");
  EXPECT_EQ(first["type"], 0);
  EXPECT_EQ(first["layer"], 8);
  EXPECT_FALSE(first["taken"].get<bool>());
  EXPECT_TRUE(first["drifting"].get<bool>());
  EXPECT_NEAR(first["age"].get<double>(), 12.5, 0.05);
  EXPECT_FALSE(first["flashing"].get<bool>());
}

}  // namespace
}  // namespace dy::testing
