#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneManager.h"
#include "util/Utils.h"

namespace dy {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// ---- GetRandomSequence --------------------------------------------------------------------------

TEST(GetRandomSequence, DrawsDistinctValuesFromTheRange) {
  struct Case {
    int start, total, count;
    size_t expectedSize;
  };
  const Case cases[] = {
      {0, 5, 5, 5},
      {2, 6, 2, 2},
      {0, 10, 4, 4},
      {7, 8, 1, 1},
      {-3, 2, 5, 5},
      // Nothing to draw, or more asked than the range holds (cut to the range).
      {3, 10, 0, 0},
      {5, 5, 1, 0},
      {6, 5, 2, 0},
      {0, 4, 9, 4},
      {0, 3, -1, 0},
      // The widest ranges draw without building the whole pool.
      {0, 2147483647, 3, 3},
      {-2147483647 - 1, 2147483647, 2, 2},
  };
  for (const Case& c : cases) {
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
      Random random(seed);
      const std::vector<int> got = Utils::GetRandomSequence(random, c.start, c.total, c.count);
      ASSERT_EQ(got.size(), c.expectedSize) << c.start << " " << c.total << " " << c.count;
      EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), got.size());
      for (int v : got) {
        EXPECT_GE(v, c.start);
        EXPECT_LT(v, c.total);
      }
    }
  }
}

TEST(GetRandomSequence, IsAPartialShuffleDrivenByTheGameGenerator) {
  // Draw by draw: j from [start, total - i), take pool[j], move the last entry in play into j.
  Random random(1234);
  Random mirror(1234);
  const std::vector<int> got = Utils::GetRandomSequence(random, 2, 9, 5);
  std::vector<int> pool{2, 3, 4, 5, 6, 7, 8};
  std::vector<int> expected;
  for (int i = 0; i < 5; ++i) {
    const int j = mirror.Range(2, 9 - i) - 2;
    expected.push_back(pool[static_cast<size_t>(j)]);
    pool[static_cast<size_t>(j)] = pool[static_cast<size_t>(9 - i - 1 - 2)];
  }
  EXPECT_EQ(got, expected);
  // The generator moved on by exactly one draw per value.
  EXPECT_EQ(random.NextU32(), mirror.NextU32());
}

TEST(GetRandomSequence, EveryValueAndOrderTurnsUp) {
  Random random(99);
  std::map<std::vector<int>, int> orders;
  std::map<int, int> firsts;
  const int runs = 12000;
  for (int run = 0; run < runs; ++run) {
    const auto seq = Utils::GetRandomSequence(random, 0, 4, 4);
    ++orders[seq];
    ++firsts[seq.front()];
  }
  EXPECT_EQ(orders.size(), 24u);  // all permutations of four
  for (const auto& [order, n] : orders) EXPECT_NEAR(n, runs / 24, runs / 24 / 4);
  for (const auto& [value, n] : firsts) EXPECT_NEAR(n, runs / 4, runs / 4 / 10) << value;
}

// ---- FormatMinutesTime --------------------------------------------------------------------------

TEST(FormatMinutesTime, MinutesAndSeconds) {
  struct Case {
    float seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "00:00"},
      {75.9f, "01:15"},
      {59.9f, "00:59"},
      {6000, "100:00"},
      {3599.9f, "59:59"},
      {3600, "60:00"},
      {60, "01:00"},
      {0.99f, "00:00"},
      {59.999f, "00:59"},
      {61, "01:01"},
      {119.5f, "01:59"},
      {359999, "5999:59"},
      {1e9f, "16666666:40"},
      // A countdown that has run out.
      {-0.5f, "00:00"},
      {-75, "00:00"},
      {std::numeric_limits<float>::quiet_NaN(), "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utils::FormatMinutesTime(c.seconds), c.text) << c.seconds;
}

// ---- IsOneDay -----------------------------------------------------------------------------------

// Built from the standard calendar, apart from the game's own date code.
DateTime At(int y, unsigned m, unsigned d, int hh = 0, int mm = 0, int ss = 0, std::int64_t extra = 0) {
  using namespace std::chrono;
  const sys_days date{year{y} / month{m} / day{d}};
  const std::int64_t daysFromYearOne = date.time_since_epoch().count() + 719162;
  return DateTime::FromTicks(daysFromYearOne * TimeSpan::kTicksPerDay +
                             ((hh * 60 + mm) * 60 + ss) * TimeSpan::kTicksPerSecond + extra);
}

TEST(IsOneDay, ComparesTheCalendarDateOnly) {
  struct Case {
    DateTime a, b;
    bool same;
  };
  const std::int64_t lastTick = TimeSpan::kTicksPerSecond - 1;
  const Case cases[] = {
      {At(2026, 12, 22, 0, 0), At(2026, 12, 22, 23, 59), true},
      {At(2026, 12, 22, 0, 0), At(2026, 12, 22, 23, 59, 59, lastTick), true},
      {At(2026, 12, 22, 23, 59), At(2026, 12, 23, 0, 0), false},
      {At(2026, 12, 22, 23, 59, 59, lastTick), At(2026, 12, 23), false},
      {At(2026, 11, 22, 12), At(2026, 12, 22, 12), false},
      {At(2025, 12, 22, 12), At(2026, 12, 22, 12), false},
      {At(2024, 2, 29, 10), At(2024, 3, 1, 10), false},
      {At(2024, 2, 29, 1), At(2024, 2, 29, 22), true},
      {At(2026, 12, 31, 23, 59), At(2027, 1, 1, 0, 1), false},
      {At(1, 1, 1), At(1, 1, 1, 12), true},
      {At(1, 1, 1), At(1, 1, 2), false},
      {At(9999, 12, 31, 0), At(9999, 12, 31, 23, 59, 59), true},
      {At(1969, 12, 31, 23), At(1970, 1, 1, 1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utils::IsOneDay(c.a, c.b), c.same) << c.a.Ticks() << " " << c.b.Ticks();
    EXPECT_EQ(Utils::IsOneDay(c.b, c.a), c.same);
  }
  EXPECT_EQ(At(1, 1, 1).Ticks(), 0);
  EXPECT_EQ(At(1970, 1, 1).Ticks(), DateTime::kUnixEpochTicks);
}

// ---- Pointer and network ------------------------------------------------------------------------

TEST(IsPointerOverUi, AsksTheUiAtThePointer) {
  std::vector<UiPointerEvent> asked;
  std::size_t hits = 0;
  const UiRaycastAll raycast = [&](const UiPointerEvent& e) {
    asked.push_back(e);
    return hits;
  };
  EXPECT_FALSE(Utils::IsPointerOverUi({12, 34}, raycast));
  hits = 1;
  EXPECT_TRUE(Utils::IsPointerOverUi({5, 6}, raycast));
  hits = 3;
  EXPECT_TRUE(Utils::IsPointerOverUi({0, 0}, raycast));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].position, glm::vec2(12, 34));
  EXPECT_EQ(asked[0].pressPosition, glm::vec2(12, 34));
  EXPECT_EQ(asked[1].position, glm::vec2(5, 6));
  EXPECT_FALSE(Utils::IsPointerOverUi({1, 1}, UiRaycastAll()));
}

TEST(IsNetworkReachability, CarrierOrLocalNetwork) {
  EXPECT_FALSE(Utils::IsNetworkReachability(Device::Reachability::NotReachable));
  EXPECT_TRUE(Utils::IsNetworkReachability(Device::Reachability::ViaCarrierDataNetwork));
  EXPECT_TRUE(Utils::IsNetworkReachability(Device::Reachability::ViaLocalAreaNetwork));
}

// ---- MultipliedIncome ---------------------------------------------------------------------------

// The multiplier as the station sums it: one plus each built level's points in hundredths, in float.
float StationMultiplier(std::initializer_list<int> points) {
  float m = 1.0f;
  for (const int p : points) m += static_cast<float>(p) / 100.0f;
  return m;
}

TEST(MultipliedIncome, DropsTheFractionAndStaysInsideInt) {
  struct Case {
    double amount;
    float multiplier;
    int expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Case& c :
       {Case{250, 1.37f, 342}, Case{500, StationMultiplier({10, 5}), 575}, Case{250, 1.1f, 275}, Case{500, 2.0f, 1000},
        Case{70, 1.5f, 105}, Case{250, 1.0f, 250}, Case{0, 3.0f, 0}, Case{250, -1.0f, 0}, Case{250, nan, 0},
        Case{250, 1e10f, INT_MAX}, Case{4e9, 1.0f, INT_MAX}, Case{1, 0.999f, 0}, Case{3, 1.5f, 4}}) {
    EXPECT_EQ(Utils::MultipliedIncome(c.amount, c.multiplier), c.expected) << c.amount << " x " << c.multiplier;
  }
}

// Every multiplier the station can reach by summing hundredths pays a whole product in full: the
// float sum's error never loses the player a coin.
TEST(MultipliedIncome, AWholeProductOfASummedMultiplierIsPaidInFull) {
  for (const int step : {1, 5, 10, 15, 20}) {
    float m = 1.0f;
    for (int total = step; total <= 400; total += step) {
      m += static_cast<float>(step) / 100.0f;
      EXPECT_EQ(Utils::MultipliedIncome(500, m), 5 * (100 + total)) << "step " << step << ", +" << total;
      EXPECT_EQ(Utils::MultipliedIncome(250, m), (250 * (100 + total)) / 100) << "step " << step << ", +" << total;
    }
  }
}

// ---- GetCenter / GetLength ----------------------------------------------------------------------

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class Measuring : public ::testing::Test {
 protected:
  Node& Part(Node& parent, const char* name, glm::vec3 local, glm::vec3 extents) {
    Node& n = parent.CreateChild(name);
    n.SetLocalPosition(local);
    n.AddComponent<BoundsRenderer>().SetLocalBounds({glm::vec3(0.0f), extents});
    return n;
  }
  // A station at (10, 0, 0): parts A and B, each inside a group as level models are, count; a
  // parked ship, a part behind the model (local z > 0) and a switched-off part do not.
  Node& Station() {
    Node& s = scene.CreateNode("Station");
    s.SetLocalPosition({10, 0, 0});
    Part(s.CreateChild("Level1"), "A", {2, 0, 0}, {3, 1, 1});
    Part(s.CreateChild("Group"), "B", {-4, 0, -2}, {1, 2, 1});
    Part(s, "Ship", {100, 0, 0}, {1, 1, 1}).SetTag("Spaceship");
    Part(s, "Back", {0, 0, 5}, {1, 1, 1});
    Part(s, "Off", {50, 0, 0}, {9, 9, 9}).SetActive(false);
    return s;
  }
  std::vector<Bounds> Drawn(const Node& n) {
    std::vector<Bounds> out;
    for (const Renderer* r : n.GetComponentsInChildren<Renderer>(true)) out.push_back(r->GetWorldBounds());
    return out;
  }
  SceneManager scenes{nullptr};
  Scene& scene = scenes.GetActiveScene();
};

TEST_F(Measuring, LengthIsTheHalfSizeOfTheVisibleBox) {
  // A spans x -1..5, B spans x -5..-3, y -2..2, z -3..-1 (relative to the pivot).
  Node& s = Station();
  ExpectNear(Utils::GetLength(s), {5, 2, 2});
  s.SetLocalEulerAngles({0, 90, 0});
  ExpectNear(Utils::GetLength(s), {2, 2, 5}, 1e-3f);
}

TEST_F(Measuring, CenterMovesThePivotAndLeavesTheDrawingInPlace) {
  Node& s = Station();
  const std::vector<Bounds> before = Drawn(s);
  // The box centre (0, 0, -1), not the mean of the part centres (-1, 0, -1).
  ExpectNear(Utils::GetCenter(s), {10, 0, -1});
  ExpectNear(s.GetPosition(), {10, 0, -1});
  const std::vector<Bounds> after = Drawn(s);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    ExpectNear(after[i].center, before[i].center);
    ExpectNear(after[i].extents, before[i].extents);
  }
  ExpectNear(Utils::GetCenter(s), {10, 0, -1});
}

TEST_F(Measuring, CenterOfATurnedAndScaledModel) {
  Node& s = Station();
  s.SetLocalEulerAngles({0, 90, 0});
  s.SetLocalScale({2, 2, 2});
  s.SetLocalPosition({1, 2, 3});
  const std::vector<Bounds> before = Drawn(s);
  const glm::vec3 center = Utils::GetCenter(s);
  // The visible box in the model's own frame is centred at (0, 0, -1); turned and doubled that
  // is (-2, 0, 0) from the old pivot.
  ExpectNear(center, glm::vec3(1, 2, 3) + glm::vec3(-2, 0, 0), 1e-3f);
  const std::vector<Bounds> after = Drawn(s);
  for (size_t i = 0; i < after.size(); ++i) ExpectNear(after[i].center, before[i].center, 1e-3f);
  ExpectNear(Utils::GetCenter(s), center, 1e-3f);
}

TEST_F(Measuring, NothingUnderANodeLeftOutCounts) {
  // A model waiting far out (its own node out, its parts at home in it), and one riding elsewhere:
  // both left out, the station measures as it would without them.
  Node& s = Station();
  Node& waiting = s.CreateChild("Level2");
  waiting.SetLocalPosition({0, 0, 60});
  Part(waiting, "Hull", {0, 0, 0}, {1, 1, 1});
  Node& riding = s.CreateChild("Level3");
  riding.SetLocalPosition({-30, 0, -30});
  Part(Part(riding, "Deck", {0, 0, 0}, {2, 1, 2}), "Mast", {0, 3, 0}, {1, 1, 1});
  const std::vector<const Node*> away = {&waiting, &riding};
  ExpectNear(Utils::GetLength(s, away), {5, 2, 2});
  ExpectNear(Utils::GetCenter(s, away), {10, 0, -1});
  // Counted, they pull the box after them.
  EXPECT_GT(Utils::GetLength(s).z, 30.0f);
}

TEST_F(Measuring, APartPushedBehindByCentringNoLongerCounts) {
  // The "behind the model" test reads a part's own local z. A part that is a direct child moves
  // with the centring, so here it drops out of the second measure: models keep their parts in
  // groups (as the station's level models do) to stay stable.
  Node& s = scene.CreateNode("Flat");
  Part(s, "Front", {0, 0, 0}, {1, 1, 1});
  Part(s, "Low", {0, 0, -4}, {1, 1, 1});
  ExpectNear(Utils::GetCenter(s), {0, 0, -2});
  ExpectNear(s.Find("Front")->GetLocalPosition(), {0, 0, 2});
  ExpectNear(Utils::GetLength(s), {1, 1, 1});
}

TEST_F(Measuring, ModelWithNothingVisibleStaysPut) {
  Node& s = scene.CreateNode("Empty");
  s.SetLocalPosition({4, 5, 6});
  Part(s, "Ship", {1, 0, 0}, {1, 1, 1}).SetTag("Spaceship");
  Part(s, "Back", {0, 0, 1}, {1, 1, 1});
  ExpectNear(Utils::GetCenter(s), {4, 5, 6});
  ExpectNear(s.Find("Ship")->GetLocalPosition(), {1, 0, 0});
  ExpectNear(Utils::GetLength(s), {0, 0, 0});
  for (float v : {Utils::GetLength(s).x, Utils::GetCenter(s).x}) EXPECT_FALSE(std::isnan(v));
}

}  // namespace
}  // namespace dy
