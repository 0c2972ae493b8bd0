/*
 * Checks how BuildController data gets from JSON templates into nodes, and what a UiBuildItem
 * reports about the record it points at. The template tests write small files into a temporary
 * folder, load them through a PrefabLibrary, then look at the resulting nodes or at the problems
 * the library collected. One test goes a step further and instantiates a loaded template in a
 * Scene. The row test needs no files: it points an item at a local BuildInfo and compares dumps.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/store/StoreTestDir.h"
#include "station/BuildController.h"
#include "station/StationPrefabComponents.h"
#include "station/UiBuildItem.h"

namespace dy {
namespace {

// Building templates written to a fresh folder and read with the station's components known.
class StationTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
    // Registered before the test body runs, so the library already knows the station's component
    // types when a test calls Load.
    RegisterStationPrefabComponents(library_);
  }
  void TearDown() override { Log::SetQuiet(false); }

  // `controllerFields` is pasted straight after the type, so it has to begin with a comma: `,
  // "id": "Ring_2"` gives `{"type": "BuildController", "id": "Ring_2"}`. The stream is a
  // temporary, so the file is flushed and closed when the statement ends, before any Load.
  void WriteBuilding(const std::string& name, const std::string& controllerFields) {
    std::ofstream(dir_ / (name + ".json"))
        << R"({"name": ")" << name << R"(", "components": [{"type": "BuildController")" << controllerFields << "}]}";
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> lines;
    for (const PrefabProblem& p : library_.GetProblems()) lines.push_back(p.Line());
    return lines;
  }

  testing::StoreTestDir dir_;
  PrefabLibrary library_;
};

TEST_F(StationTemplates, ABuildingCarriesItsIdAndPickUpSide) {
  // A side may be given by name or by number: case e writes 2 and expects Top. Case f leaves it
  // out and expects Left.
  struct Case {
    const char* name;
    const char* fields;
    const char* id;
    Direction direction;
  } cases[] = {
      {"a", R"(, "id": "RoundBox_1", "direction": "Left")", "RoundBox_1", Direction::Left},
      {"b", R"(, "id": "Ring_2", "direction": "Right")", "Ring_2", Direction::Right},
      {"c", R"(, "id": "Tarmac_1", "direction": "Top")", "Tarmac_1", Direction::Top},
      {"d", R"(, "id": "Spring_1", "direction": "Down")", "Spring_1", Direction::Down},
      {"e", R"(, "id": "Converter_1", "direction": 2)", "Converter_1", Direction::Top},
      {"f", R"(, "id": "Satellite_1")", "Satellite_1", Direction::Left},
  };
  for (const Case& c : cases) WriteBuilding(c.name, c.fields);
  EXPECT_EQ(library_.Load(dir_.Path()), 6) << ::testing::PrintToString(Problems());
  for (const Case& c : cases) {
    const Node* node = library_.Get(c.name);
    ASSERT_NE(node, nullptr) << c.name;
    const auto* controller = node->GetComponent<BuildController>();
    ASSERT_NE(controller, nullptr) << c.name;
    EXPECT_EQ(controller->Id(), c.id);
    EXPECT_EQ(controller->direction, c.direction) << c.name;
  }
}

TEST_F(StationTemplates, ABuildingWithoutAnIdOrWithAnUnknownSideIsRefused) {
  struct Case {
    const char* name;
    const char* fields;
    const char* field;
  } cases[] = {
      {"noId", R"(, "direction": "Left")", "id"},
      {"emptyId", R"(, "id": "")", "id"},
      {"numberId", R"(, "id": 7)", "id"},
      {"up", R"(, "id": "Ring_1", "direction": "Up")", "direction"},
      {"seven", R"(, "id": "Ring_1", "direction": 7)", "direction"},
      {"negative", R"(, "id": "Ring_1", "direction": -1)", "direction"},
      {"extra", R"(, "id": "Ring_1", "speed": 3)", "speed"},
  };
  // Apart from the field under test the fields are acceptable, so a refusal points at that field.
  // "noId", for instance, still has a valid direction.
  for (const Case& c : cases) WriteBuilding(c.name, c.fields);
  EXPECT_EQ(library_.Load(dir_.Path()), 0);
  const std::vector<std::string> problems = Problems();
  // One problem per refused file, seven in all; a second complaint about the same file would fail
  // here too.
  ASSERT_EQ(problems.size(), std::size(cases)) << ::testing::PrintToString(problems);
  for (const Case& c : cases) {
    EXPECT_FALSE(library_.Has(c.name)) << c.name;
    bool named = false;
    for (const std::string& line : problems) {
      // File name and field must stand in the same line; finding them in two different problems
      // does not count.
      named = named || (line.find(std::string(c.name) + ".json") != std::string::npos &&
                        line.find(c.field) != std::string::npos);
    }
    EXPECT_TRUE(named) << c.name << " should be refused for its field " << c.field << "\n"
                       << ::testing::PrintToString(problems);
  }
}

TEST_F(StationTemplates, ACopiedBuildingKeepsItsAuthoredData) {
  WriteBuilding("Level1", R"(, "id": "EggBuilding_1", "direction": "Down")");
  ASSERT_EQ(library_.Load(dir_.Path()), 1);
  Scene scene("Main", nullptr);
  Node& copy = scene.Instantiate(*library_.Get("Level1"));
  const auto* controller = copy.GetComponent<BuildController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->id, "EggBuilding_1");
  EXPECT_EQ(controller->direction, Direction::Down);

  nlohmann::json dump;
  controller->Dump(dump);
  // The side was authored as "Down" but is dumped as its number, 3.
  EXPECT_EQ(dump, nlohmann::json({{"id", "EggBuilding_1"}, {"direction", 3}}));
  EXPECT_EQ(controller->TypeName(), "BuildController");
}

TEST(UiBuildItem, TheRowShowsTheStationsOwnRecord) {
  BuildInfo record;
  record.id = "Ring_1";
  record.status = BuildStatus::Poor;
  record.curLevel = 2;
  UiBuildItem item;
  nlohmann::json empty;
  item.Dump(empty);
  EXPECT_TRUE(empty["buildInfo"].is_null());

  item.buildInfo = &record;
  // The item holds a pointer, so the dump must show Done (3) and not the Poor that stood there
  // when the pointer was set. A copy taken at that moment would fail.
  record.status = BuildStatus::Done;  // changed in the station record after the row was made
  nlohmann::json dump;
  item.Dump(dump);
  EXPECT_EQ(dump, nlohmann::json({{"buildInfo", "Ring_1"}, {"status", 3}, {"curLevel", 2}}));
  EXPECT_EQ(item.TypeName(), "UiBuildItem");
}

}  // namespace
}  // namespace dy
