/*
 * Checks how a saved fleet record is held against the ship catalogue and brought back into line
 * with it. The tests copy the catalogue from the game's data, alter the copy and pass it to Mend,
 * which corrects the record in place and reports through the caller's vector, or to
 * CheckCatalogue, which judges a catalogue alone. The cases pick ships by index and expect their
 * ids in the messages, so reordering that data breaks them.
 */
#include "fleet/FleetRecordCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "station/DataAssets.h"

namespace dy {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

SpaceshipData Catalogue() { return DataAssets().Load<SpaceshipData>("SpaceshipData").value(); }

TEST(FleetRecordCheck, ARecordTheGameWrotePassesUnchanged) {
  const SpaceshipData catalogue = Catalogue();
  SpaceshipData played = catalogue;
  played.list[1].isUnlock = true;
  played.list[3].isUnlock = true;
  for (const SpaceshipData& record : {catalogue, played}) {
    SpaceshipData checked = record;
    std::vector<std::string> problems;
    FleetRecordCheck::Mend(catalogue, checked, problems);
    EXPECT_THAT(problems, IsEmpty());
    EXPECT_EQ(checked, record);
  }
  EXPECT_THAT(FleetRecordCheck::CheckCatalogue(catalogue), IsEmpty());
}

// Each fault is told and mended; the ships unlocked stay unlocked.
TEST(FleetRecordCheck, FaultsAreToldAndMendedKeepingTheUnlockedShips) {
  const struct {
    const char* name;
    std::function<void(SpaceshipData&)> damage;
    const char* problem;
  } cases[] = {
      {"a ship twice (it would be made twice)", [](SpaceshipData& d) { d.list.push_back(d.list[1]); },
       "held twice (Hovership_1)"},
      {"a ship the catalogue does not have",
       [](SpaceshipData& d) {
         // Copied from a valid ship so that the id is its only fault; put in front, it shifts
         // every real ship by one, which must not count as wrong order.
         SpaceshipInfo stranger = d.list[2];
         stranger.id = "Stranger_1";
         d.list.insert(d.list.begin(), stranger);
       },
       "1 ships the catalogue does not have (Stranger_1)"},
      {"a kind outside the enumeration",
       [](SpaceshipData& d) { d.list[2].spaceshipType = static_cast<SpaceshipType>(42); },
       "Ufo_1: not as the catalogue says"},
      {"the first ship locked (no fleet at all)", [](SpaceshipData& d) { d.list[0].isUnlock = false; },
       "Fighter_1: locked, but every fleet has it"},
      {"a ship missing", [](SpaceshipData& d) { d.list.erase(d.list.begin() + 4); }, "missing (BigFlyingSaucer_1)"},
      {"the ships out of order", [](SpaceshipData& d) { std::swap(d.list[1], d.list[2]); },
       "not in the catalogue's order"},
  };
  const SpaceshipData catalogue = Catalogue();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpaceshipData record = catalogue;
    // Set before the damage, so the duplicated or swapped ship carries the unlock that mending has
    // to keep.
    record.list[1].isUnlock = true;
    c.damage(record);
    std::vector<std::string> problems;
    FleetRecordCheck::Mend(catalogue, record, problems);
    // One fault gives one message, with no follow-on complaints, and problems[0] below needs it to
    // exist.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], HasSubstr(c.problem));
    SpaceshipData expected = catalogue;
    expected.list[1].isUnlock = true;
    EXPECT_EQ(record, expected);
  }
}

TEST(FleetRecordCheck, ABrokenCatalogueIsTold) {
  SpaceshipData broken = Catalogue();
  broken.list[2].id = broken.list[1].id;
  broken.list[3].spaceshipType = static_cast<SpaceshipType>(-1);
  // Every flag is cleared, since a single unlocked ship would hide the last problem.
  for (SpaceshipInfo& ship : broken.list) ship.isUnlock = false;
  const std::string all = ::testing::PrintToString(FleetRecordCheck::CheckCatalogue(broken));
  EXPECT_THAT(all, HasSubstr("the id is used twice"));
  EXPECT_THAT(all, HasSubstr("spaceshipType is no kind"));
  EXPECT_THAT(all, HasSubstr("no ship starts unlocked"));
}

}  // namespace
}  // namespace dy
