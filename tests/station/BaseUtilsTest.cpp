/*
 * Checks the lookup helpers that find a building record by id and an icon by kind, and the
 * functions that turn enum values into text terms. The lookup tests share a fixture whose station
 * and icon lists are refilled before each test, so a test may change a record without affecting
 * the next. The term tests need no fixture, since their results depend on the enum value alone.
 * Across both groups, input that matches nothing gives a fallback, a null pointer or an empty
 * string.
 */
#include "station/BaseUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dy {
namespace {

// Sets just the id and kind; the other fields keep BuildInfo's defaults, so tests must not rely on
// them.
BuildInfo Named(std::string id, BuildName kind) {
  BuildInfo b;
  b.id = std::move(id);
  b.buildName = kind;
  return b;
}

class BaseUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: index 0 is the fallback, and "Ring_1" occurs at indexes 1 and 3 with
    // different kinds, so a search that kept the last match would be caught.
    station_.levelBuildData = {Named("RoundBox_1", BuildName::RoundBox), Named("Ring_1", BuildName::Ring),
                               Named("Ring_2", BuildName::Ring), Named("Ring_1", BuildName::Tarmac)};
    // The two Ring entries have different icons to show which one wins, and neither comes first,
    // so a match can't be mistaken for the fallback.
    icons_.builds = {{"roundBox", "Icon_RoundBox", BuildName::RoundBox},
                     {"ring", "Icon_Ring", BuildName::Ring},
                     {"ring2", "Icon_Ring_Other", BuildName::Ring},
                     {"converter", "Icon_Converter", BuildName::Converter}};
  }

  BuildData station_;
  IconData icons_;
};

// Ids must match whole: "Ring" is a prefix of three ids, yet it yields index 0, as does "Ring_1 "
// with its trailing space.
TEST_F(BaseUtilsTest, ABuildingIsFoundByItsExactIdElseTheLevelsFirstBuilding) {
  struct Case {
    const char* id;
    size_t expected;
  } cases[] = {
      {"RoundBox_1", 0}, {"Ring_2", 2}, {"Ring_1", 1},  // the first of two records with the id
      {"ring_1", 0},                                    // case matters
      {"Ring_1 ", 0},    {"Ring", 0},   {"", 0},       {"Satellite_9", 0},
  };
  for (const Case& c : cases) {
    // Compares addresses rather than contents, which tells apart the two records sharing an id.
    EXPECT_EQ(BaseUtils::GetBuildDataInfo(&station_, c.id), &station_.levelBuildData[c.expected])
        << "id \"" << c.id << "\"";
  }
}

TEST_F(BaseUtilsTest, TheRecordFoundIsTheStationsOwnObject) {
  // Writes through the returned pointer; had the lookup returned a copy, record 2 would keep its
  // old status.
  BaseUtils::GetBuildDataInfo(&station_, "Ring_2")->status = BuildStatus::Done;
  EXPECT_EQ(station_.levelBuildData[2].status, BuildStatus::Done);
}

TEST_F(BaseUtilsTest, AKindsIconIsItsFirstEntryElseTheFirstIconOfAll) {
  struct Case {
    BuildName kind;
    const char* icon;
  } cases[] = {
      {BuildName::RoundBox, "Icon_RoundBox"},
      {BuildName::Converter, "Icon_Converter"},
      {BuildName::Ring, "Icon_Ring"},             // the first of two entries
      {BuildName::LaserTurret, "Icon_RoundBox"},  // none of that kind
      {static_cast<BuildName>(42), "Icon_RoundBox"},
  };
  for (const Case& c : cases) EXPECT_EQ(BaseUtils::GetBuildIcon(&icons_, c.kind), c.icon) << static_cast<int>(c.kind);
}

// The fallback to a first element needs one to exist, so a null container and an empty one give
// the same result.
TEST_F(BaseUtilsTest, LookupsWithNothingToSearchFindNothing) {
  EXPECT_EQ(BaseUtils::GetBuildDataInfo(nullptr, "RoundBox_1"), nullptr);
  EXPECT_EQ(BaseUtils::GetBuildIcon(nullptr, BuildName::RoundBox), "");
  EXPECT_EQ(BaseUtils::GetBuildDataInfo("RoundBox_1"), nullptr) << "no station manager";

  BuildData empty;
  IconData noIcons;
  EXPECT_EQ(BaseUtils::GetBuildDataInfo(&empty, "RoundBox_1"), nullptr);
  EXPECT_EQ(BaseUtils::GetBuildIcon(&noIcons, BuildName::RoundBox), "");
}

TEST(BaseUtilsTerms, EveryBuildingKindHasItsNameAndDescriptionTerm) {
  // The order must follow BuildName's numeric values, because the loop casts each index to a kind:
  // index 1 is Converter and expects "build_name_converter".
  const std::vector<std::string> suffixes{
      "connector",        "converter",        "crossConnector", "eggBuilding",    "longConnector",
      "pinkConnector",    "redHeadConnector", "ring",           "roundBox",       "satellite",
      "solarEnergy",      "spring",           "tarmac",         "solarSatellite", "telescopicSpaceCapsule",
      "spaceStationCore", "missileTurret",    "laserTurret"};
  // An assertion that stops the test, so the loop can't index past the list when a kind is added
  // without its suffix.
  ASSERT_EQ(suffixes.size(), static_cast<size_t>(kBuildNameCount));
  for (int i = 0; i < kBuildNameCount; ++i) {
    const auto kind = static_cast<BuildName>(i);
    EXPECT_EQ(BaseUtils::GetBuildName(kind), "build_name_" + suffixes[static_cast<size_t>(i)]);
    EXPECT_EQ(BaseUtils::GetBuildDescribe(kind), "build_describe_" + suffixes[static_cast<size_t>(i)]);
  }
  // Ties a term to an enumerator by name, where the loop goes by position alone.
  EXPECT_EQ(BaseUtils::GetBuildName(BuildName::Converter), "build_name_converter");
}

TEST(BaseUtilsTerms, EveryShipKindHasItsTermsWithUfoInCapitals) {
  struct Case {
    SpaceshipType type;
    const char* name;
    const char* describe;
  } cases[] = {
      {SpaceshipType::Battleship, "spaceship_name_battleship", "spaceship_describe_battleship"},
      {SpaceshipType::Fighter, "spaceship_name_fighter", "spaceship_describe_fighter"},
      {SpaceshipType::Hovership, "spaceship_name_hovership", "spaceship_describe_hovership"},
      {SpaceshipType::Ufo, "spaceship_name_UFO", "spaceship_describe_UFO"},
      {SpaceshipType::BigFlyingSaucer, "spaceship_name_bigFlyingSaucer", "spaceship_describe_bigFlyingSaucer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BaseUtils::GetSpaceshipName(c.type), c.name);
    EXPECT_EQ(BaseUtils::GetSpaceshipDescribe(c.type), c.describe);
  }
}

TEST(BaseUtilsTerms, ValuesOutsideTheEnumerationsGiveTheEmptyTerm) {
  // -1 and the count lie just outside the two ends of the valid range 0 to count - 1.
  for (int value : {-1, kBuildNameCount, 1000}) {
    EXPECT_EQ(BaseUtils::GetBuildName(static_cast<BuildName>(value)), "") << value;
    EXPECT_EQ(BaseUtils::GetBuildDescribe(static_cast<BuildName>(value)), "") << value;
  }
  for (int value : {-1, kSpaceshipTypeCount, 99}) {
    EXPECT_EQ(BaseUtils::GetSpaceshipName(static_cast<SpaceshipType>(value)), "") << value;
    EXPECT_EQ(BaseUtils::GetSpaceshipDescribe(static_cast<SpaceshipType>(value)), "") << value;
  }
}

// This text keeps the enumerator's leading capital, "RoundBox", whereas the terms use "roundBox";
// the two spellings are not interchangeable.
TEST(BaseUtilsTerms, KindNamesNameTheirTemplatesAndIcons) {
  EXPECT_EQ(BuildNameText(BuildName::RoundBox), "RoundBox");
  EXPECT_EQ(BuildNameText(BuildName::TelescopicSpaceCapsule), "TelescopicSpaceCapsule");
  EXPECT_EQ(BuildNameText(BuildName::LaserTurret), "LaserTurret");
  EXPECT_EQ(BuildNameText(static_cast<BuildName>(kBuildNameCount)), "");
  EXPECT_EQ(BuildNameText(static_cast<BuildName>(-1)), "");
}

TEST(BaseUtilsConstants, TheDriftFieldsNumbers) {
  EXPECT_EQ(BaseUtils::DriftLayer, 8);
  EXPECT_EQ(BaseUtils::MeteoriteIncome, 250);
  EXPECT_EQ(BaseUtils::WreckageIncome, 500);
}

}  // namespace
}  // namespace dy
