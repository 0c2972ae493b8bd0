#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/StationDump.h"
#include "station/BaseUtils.h"
#include "util/Utils.h"

namespace dy::e2e {
namespace {

// What the station record says was spent: every level bought of every building, at its price.
long long SpentByRecord(const nlohmann::json& dump, const std::string& level) {
  long long spent = 0;
  for (const nlohmann::json& b : dump["records"][level]["levelBuildData"]) {
    for (int k = 0; k < b["curLevel"].get<int>(); ++k) spent += b["price"][static_cast<size_t>(k)].get<long long>();
  }
  return spent;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A short scripted game: buy the first building, play on across a restart, send the ship for a
// meteorite and let it bring the money home. The report's figures are the save's.
TEST(BalanceReportTest, AScriptedRunsReportMeetsTheSaveAndTheWallet) {
  GameRun game;
  const std::filesystem::path dir = game.WorkDir() / "report";
  const RunResult r = game.Run(kSkipTutorial + kIntoMain +
                                   "tap LevelParent/Level1/RoundBox_1\nwait 0.3\ntap Canvas/FastBuild/Item/BuildBtn\n"
                                   "wait 5\nrestart\n" +
                                   kIntoMain + "wait 8.5\ntap DriftManager/Meteorite\nwait 30\n",
                               {"--report", dir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const nlohmann::json report = ReadDumpFile(dir / "report.json");

  const long long spent = SpentByRecord(r.dump, "Level1");
  ASSERT_GT(spent, 0) << "the purchase went through";
  EXPECT_EQ(report["purchases"], 1);
  EXPECT_EQ(report["spent"], spent);
  EXPECT_EQ(report["moneyAtStart"], 500);
  EXPECT_EQ(report["moneyAtEnd"], r.dump["localData"]["money"]);
  EXPECT_EQ(report["moneyAtStart"].get<long long>() + report["earned"]["total"].get<long long>() - spent,
            report["moneyAtEnd"].get<long long>())
      << "every change of the wallet is in the ledger";

  // The meteorites the ship brought in, each at the multiplier of the bought building.
  const long long each = Utils::MultipliedIncome(BaseUtils::MeteoriteIncome, r.dump["localData"]["multiplier"]);
  const long long meteorites = report["earned"]["meteorites"];
  EXPECT_GT(meteorites, 0);
  EXPECT_EQ(meteorites % each, 0) << meteorites << " is no number of meteorites at " << each;
  EXPECT_EQ(report["earned"]["total"], meteorites) << "nothing else paid in this run";

  ASSERT_EQ(report["levels"].size(), 1u) << "the restart continued the level's record";
  const nlohmann::json& level = report["levels"][0];
  EXPECT_EQ(level["level"], 1);
  EXPECT_FALSE(level["complete"]);
  EXPECT_EQ(level["purchases"], 1);
  EXPECT_EQ(level["bought"], nlohmann::json::parse(R"([["RoundBox_1", 1]])"));
  ASSERT_EQ(level["purchaseLog"].size(), 1u);
  EXPECT_EQ(level["purchaseLog"][0][1], spent);
  EXPECT_EQ(level["earned"], report["earned"]);
  EXPECT_FLOAT_EQ(level["multiplierAtEnd"].get<float>(), r.dump["localData"]["multiplier"].get<float>());
  // After the purchase nothing else on the list was affordable until the meteorite paid.
  EXPECT_GT(level["longestWaitSeconds"].get<double>(), 10.0);
  EXPECT_LE(level["longestWaitSeconds"].get<double>(), report["clockSeconds"].get<double>());

  // One sample every 10 s of the run (restart included), in order, the last one in step with the end.
  const nlohmann::json& samples = report["samples"];
  const double run = report["clockSeconds"];
  EXPECT_NEAR(run, 2.5 + 0.3 + 5 + 2.5 + 8.5 + 30, 0.5);
  EXPECT_EQ(samples.size(), static_cast<size_t>(run / 10) + 1);
  for (size_t i = 1; i < samples.size(); ++i) {
    EXPECT_NEAR(samples[i]["t"].get<double>() - samples[i - 1]["t"].get<double>(), 10.0, 0.05);
  }
  EXPECT_EQ(samples[0]["money"], 500);
  EXPECT_GT(samples.back()["progress"].get<double>(), 0.0) << "the building stands";

  const std::string md = ReadText(dir / "report.md");
  EXPECT_NE(md.find("| 1 (open) |"), std::string::npos) << md;
  EXPECT_NE(md.find("spent " + std::to_string(spent) + " on 1 purchases"), std::string::npos) << md;
}

TEST(BalanceReportTest, AReportThatCannotBeWrittenFailsTheRun) {
  GameRun game;
  const std::filesystem::path file = game.WorkDir() / "a-file";
  std::ofstream(file) << "x";
  const RunResult r = game.Run(std::string(kIntoMain), {"--report", (file / "report").string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("cannot make the folder"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace dy::e2e
