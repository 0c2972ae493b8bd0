/*
 * Checks how DataAssets turns JSON files in a directory into records and level names. The fixture
 * tests first write their files, then build a DataAssets on that directory and load by name
 * without the .json extension. A failed load is seen in two places: the empty optional it returns,
 * and the line it leaves in Log's recent list. That list is shared between tests, so the fixture
 * empties it before a test runs and the checks count its lines exactly.
 */
#include "station/DataAssets.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/StoreTestDir.h"
#include "station/IconData.h"

namespace dy {
namespace {

class DataAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override { Log::SetQuiet(false); }

  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / (name + ".json")) << text; }
  // Going through RecordWriter gives the text the full set of fields, where the hand-written
  // "BadBuilding" case fails for want of one. The single building has maxLevel 1, so it carries
  // one price and one condition, whose empty id waits for nothing.
  static std::string Level(int baseIncome) {
    BuildData data;
    BuildInfo b;
    b.id = "RoundBox_1";
    b.price = {350};
    b.maxLevel = 1;
    b.unlockCondition = {{"", 0, BuildName::RoundBox}};
    data.levelBuildData = {b};
    data.baseIncome = baseIncome;
    return RecordWriter::Write(data);
  }

  testing::StoreTestDir dir_;
};

TEST_F(DataAssetsTest, EveryLoadIsAFreshCopyOfTheFile) {
  Write("Level1", Level(120));
  const DataAssets assets(dir_.Path());
  std::optional<BuildData> first = assets.LoadLevel(1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->baseIncome, 120);
  ASSERT_EQ(first->levelBuildData.size(), 1u);
  // Changing the first result shows whether loads share an object: if they did, the second load
  // would give curLevel 1 and income 1 instead of 0 and 120.
  first->levelBuildData[0].curLevel = 1;
  first->baseIncome = 1;

  const std::optional<BuildData> second = assets.Load<BuildData>("Level1");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->levelBuildData[0].curLevel, 0);
  EXPECT_EQ(second->baseIncome, 120);
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(DataAssetsTest, AFileIsReadOnceSoLaterEditsWaitForTheNextRun) {
  Write("Level1", Level(120));
  const DataAssets assets(dir_.Path());
  ASSERT_TRUE(assets.LoadLevel(1));
  Write("Level1", Level(999));
  EXPECT_EQ(assets.LoadLevel(1)->baseIncome, 120);
  // A new DataAssets sees 999 while the old one still answers 120, so what was read is kept per
  // object and not for the whole process.
  EXPECT_EQ(DataAssets(dir_.Path()).LoadLevel(1)->baseIncome, 999);
}

TEST_F(DataAssetsTest, ABrokenAssetGivesNothingAndIsLoggedOnce) {
  struct Case {
    const char* name;
    const char* text;
    const char* reason;
  } cases[] = {
      {"Missing", nullptr, "cannot be opened"},
      {"CutOff", R"({"levelBuildData": [)", "not valid JSON"},
      {"NoBaseIncome", R"({"levelBuildData": []})", "baseIncome"},
      {"WrongType", R"({"levelBuildData": {}, "baseIncome": 100})", "array"},
      {"BadBuilding", R"({"levelBuildData": [{"id": "RoundBox_1"}], "baseIncome": 100})", "buildName"},
  };
  for (const Case& c : cases) {
    // A null text means the file is never written, which is how the "Missing" case gets its open
    // failure.
    if (c.text != nullptr) Write(c.name, c.text);
  }
  const DataAssets assets(dir_.Path());
  for (const Case& c : cases) {
    Log::ClearRecent();
    EXPECT_FALSE(assets.Load<BuildData>(c.name)) << c.name;
    // The repeat must fail again yet add no line, so the count below stays at one.
    EXPECT_FALSE(assets.Load<BuildData>(c.name)) << c.name;
    const std::vector<std::string> lines = Log::Recent();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_NE(lines[0].find(std::string(c.name) + ".json"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
}

// A building time too large for its float would read as infinity, and no save can hold that.
TEST_F(DataAssetsTest, ANumberBeyondItsFieldIsABrokenAsset) {
  std::string text = Level(100);
  const size_t at = text.find("\"buildTime\":0.0");
  // Without a match, at would be npos and the replace below would throw instead of failing with
  // the text shown.
  ASSERT_NE(at, std::string::npos) << text;
  // The 15 characters replaced are exactly "buildTime":0.0, with its quotes. The new number fits a
  // double but lies beyond a float's range of about 3.4e38.
  Write("Huge", text.replace(at, 15, "\"buildTime\":-1e39"));
  const DataAssets assets(dir_.Path());
  EXPECT_FALSE(assets.Load<BuildData>("Huge"));
  const std::vector<std::string> lines = Log::Recent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Huge.json: [json.exception.out_of_range.406] buildTime: -1e+39 does not fit a float field"),
            std::string::npos)
      << lines[0];
}

TEST_F(DataAssetsTest, LevelsAreCountedUntilTheFirstGap) {
  struct Case {
    std::vector<int> files;
    size_t levels;
  } cases[] = {{{}, 0}, {{1}, 1}, {{1, 2, 3}, 3}, {{1, 2, 4, 5}, 2}, {{2, 3}, 0}};
  for (const Case& c : cases) {
    // Each case needs its own directory, or files from an earlier case would fill the gaps of a
    // later one.
    const testing::StoreTestDir dir;
    for (int n : c.files) std::ofstream(dir / (DataAssets::LevelName(n) + ".json")) << Level(100);
    const std::vector<std::string> names = DataAssets(dir.Path()).LevelNames();
    ASSERT_EQ(names.size(), c.levels);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "Level" + std::to_string(i + 1));
  }
}

TEST(DataAssetsNames, LevelNamesAreLevelAndTheNumber) {
  EXPECT_EQ(DataAssets::LevelName(1), "Level1");
  EXPECT_EQ(DataAssets::LevelName(12), "Level12");
  EXPECT_EQ(DataAssets::DefaultDir().filename(), "data");
}

}  // namespace
}  // namespace dy
