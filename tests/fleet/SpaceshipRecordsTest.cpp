/*
 * Checks the ship catalogue by hand-made records first, then by the real data files. The fixture
 * loads the ships and icons anew for each test, and both may come back empty, so each test asserts
 * what it needs before using it. The catalogue is then held against the type enum, the icon list
 * and the buildings of every level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "fleet/SpaceshipData.h"
#include "station/DataAssets.h"
#include "station/IconData.h"
#include "station/RecordRoundTrip.h"

namespace dy {
namespace {

TEST(SpaceshipRecords, TheCatalogueRecordsRoundTripEveryField) {
  const SpaceshipInfo ufo{"Ufo_1", SpaceshipType::Ufo, "Tarmac_1", true, 3};
  testing::ExpectRoundTrip(ufo, {"id", "spaceshipType", "buildId", "isUnlock", "iconUiIndex"});
  testing::ExpectRoundTrip(SpaceshipData{{ufo, {"Fighter_1", SpaceshipType::Fighter, "", false, 1}}}, {"list"});
  // The type is stored as a number, 3 for Ufo, so renumbering the enum would change what written
  // records mean.
  EXPECT_EQ(nlohmann::json::parse(RecordWriter::Write(ufo))["spaceshipType"], 3);
}

TEST(SpaceshipRecords, KindNamesAreTheTemplateNames) {
  struct Case {
    SpaceshipType type;
    const char* name;
  } cases[] = {{SpaceshipType::Battleship, "Battleship"},
               {SpaceshipType::Fighter, "Fighter"},
               {SpaceshipType::Hovership, "Hovership"},
               {SpaceshipType::Ufo, "Ufo"},
               {SpaceshipType::BigFlyingSaucer, "BigFlyingSaucer"},
               {static_cast<SpaceshipType>(-1), ""},
               {static_cast<SpaceshipType>(kSpaceshipTypeCount), ""}};
  // Values just outside the enum, -1 and the count, give an empty name; the catalogue test below
  // relies on that to catch an unknown type.
  for (const Case& c : cases) EXPECT_EQ(SpaceshipTypeName(c.type), c.name) << static_cast<int>(c.type);
}

class SpaceshipCatalogue : public ::testing::Test {
 protected:
  // Must stay declared first: members initialise in order, and the two below load through it.
  const DataAssets assets_;
  const std::optional<SpaceshipData> ships_ = assets_.Load<SpaceshipData>("SpaceshipData");
  const std::optional<IconData> icons_ = assets_.Load<IconData>("IconData");
};

TEST_F(SpaceshipCatalogue, HoldsEveryKindOnceWithOneInTheFleetAtTheStart) {
  ASSERT_TRUE(ships_);
  std::set<std::string> ids;
  std::set<SpaceshipType> types;
  int unlocked = 0;
  for (const SpaceshipInfo& s : ships_->list) {
    EXPECT_TRUE(ids.insert(s.id).second) << s.id;
    EXPECT_FALSE(SpaceshipTypeName(s.spaceshipType).empty()) << s.id;
    types.insert(s.spaceshipType);
    unlocked += s.isUnlock ? 1 : 0;
  }
  // The set drops repeats, so this proves no kind is missing; the next check proves none is listed
  // twice, as a repeat would make the list longer than the set.
  EXPECT_EQ(types.size(), static_cast<size_t>(kSpaceshipTypeCount));
  EXPECT_EQ(ships_->list.size(), types.size());
  EXPECT_EQ(unlocked, 1);
}

TEST_F(SpaceshipCatalogue, EveryShipHasItsPictureInOrder) {
  ASSERT_TRUE(ships_);
  ASSERT_TRUE(icons_);
  // Asserted, not expected, because the loop indexes the icons by ship position.
  ASSERT_EQ(icons_->spaceShips.size(), ships_->list.size());
  for (size_t i = 0; i < ships_->list.size(); ++i) {
    const SpaceshipInfo& s = ships_->list[i];
    EXPECT_EQ(icons_->spaceShips[i], "Icon_" + std::string(SpaceshipTypeName(s.spaceshipType)));
    EXPECT_GE(s.iconUiIndex, 0);
    EXPECT_LT(s.iconUiIndex, static_cast<int>(ships_->list.size())) << s.id;
  }
}

// Every kind joins the fleet: at the start, or brought out by a building of some level (the
// level data tests show every building of a level can be built).
TEST_F(SpaceshipCatalogue, EveryKindCanJoinTheFleet) {
  ASSERT_TRUE(ships_);
  std::set<SpaceshipType> reachable;
  // Shared by all levels, so a ship brought out in two different levels fails as well.
  std::set<std::string> broughtOut;
  for (const SpaceshipInfo& s : ships_->list) {
    if (s.isUnlock) reachable.insert(s.spaceshipType);
  }
  for (const std::string& level : assets_.LevelNames()) {
    const std::optional<BuildData> data = assets_.Load<BuildData>(level);
    ASSERT_TRUE(data) << level;
    for (const BuildInfo& b : data->levelBuildData) {
      if (!b.isUnlockSpaceship) continue;
      const auto found = std::find_if(ships_->list.begin(), ships_->list.end(),
                                      [&](const SpaceshipInfo& s) { return s.id == b.unlockSpaceshipId; });
      // Stops the test here, since the lines below dereference the iterator.
      ASSERT_NE(found, ships_->list.end()) << level << " " << b.id << " names no ship";
      EXPECT_FALSE(found->isUnlock) << found->id << " is in the fleet already";
      EXPECT_TRUE(broughtOut.insert(found->id).second) << found->id << " is brought out twice";
      reachable.insert(found->spaceshipType);
    }
  }
  EXPECT_EQ(reachable.size(), static_cast<size_t>(kSpaceshipTypeCount));
}

}  // namespace
}  // namespace dy
