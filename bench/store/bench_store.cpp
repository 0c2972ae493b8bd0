// The station record is written in full once per real second for every building losing integrity,
// so a save must stay cheap. This compares a save through the record store (serialise the record,
// commit it) with a bare SQLite insert of the same bytes on an identically set-up file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/SaveTable.h"
#include "platform/store/Database.h"
#include "platform/store/RecordStore.h"
#include "platform/store/RecordWriter.h"

namespace {

struct Condition {
  std::string id;
  int unlockLevel = 0;
  int buildType = 0;
};
DY_RECORD(Condition, id, unlockLevel, buildType)

// Every field a building of the station record carries.
struct Building {
  std::string id;
  int buildName = 0;
  int status = 0;
  std::vector<int> price;
  int defaultIncome = 0;
  int upgradeIncome = 0;
  int incomeType = 0;
  float buildTime = 0.0f;
  int curLevel = 0;
  int maxLevel = 0;
  std::vector<Condition> nextBuildUnlockCondition;
  std::vector<Condition> unlockCondition;
  bool isIncome = false;
  bool isUnlockSpaceship = false;
  std::string unlockSpaceshipId;
  bool isNeedFix = false;
  int maxHealth = 0;
  int curHealth = 0;
};
DY_RECORD(Building, id, buildName, status, price, defaultIncome, upgradeIncome, incomeType, buildTime, curLevel,
          maxLevel, nextBuildUnlockCondition, unlockCondition, isIncome, isUnlockSpaceship, unlockSpaceshipId,
          isNeedFix, maxHealth, curHealth)

struct Station {
  std::vector<Building> levelBuildData;
  int baseIncome = 100;
};
DY_RECORD(Station, levelBuildData, baseIncome)

constexpr int kBuildings = 40;
constexpr int kLevels = 10;

Station MakeStation() {
  Station s;
  for (int b = 0; b < kBuildings; ++b) {
    Building info;
    info.id = "RoundBox_" + std::to_string(b + 1);
    info.buildName = b % 18;
    info.status = b % 4;
    info.defaultIncome = 10 + b;
    info.upgradeIncome = 5;
    info.incomeType = b % 4;
    info.buildTime = 1.5f;
    info.curLevel = b % kLevels;
    info.maxLevel = kLevels;
    for (int l = 0; l < kLevels; ++l) {
      info.price.push_back(100 * (l + 1) * (b + 1));
      info.unlockCondition.push_back({"RoundBox_" + std::to_string(b), l, (b + 17) % 18});
    }
    info.nextBuildUnlockCondition.push_back({"RoundBox_" + std::to_string(b + 2), 1, (b + 1) % 18});
    info.isIncome = true;
    info.isUnlockSpaceship = b % 8 == 0;
    info.unlockSpaceshipId = info.isUnlockSpaceship ? "Fighter_" + std::to_string(b / 8) : "";
    info.maxHealth = 100;
    info.curHealth = 100;
    s.levelBuildData.push_back(info);
  }
  return s;
}

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = "/tmp/dy-bench-store-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The save as the game makes it: the record to JSON, to text, committed.
void BM_StationRecordSave(benchmark::State& state) {
  BenchDir dir;
  auto db = std::make_shared<dy::Database>(dir.Path() / "save.db");
  dy::RecordStore records(db);
  Station station = MakeStation();
  int tick = 0;
  for (auto _ : state) {
    // Integrity falls by one a second: the record differs a little each save.
    station.levelBuildData[static_cast<size_t>(tick % kBuildings)].curHealth = 100 - tick % 100;
    ++tick;
    if (!dy::SaveRecord(records, "Level3", station)) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = static_cast<double>(dy::RecordWriter::Write(station).size());
}
BENCHMARK(BM_StationRecordSave);

// The floor: the same bytes through one prepared INSERT OR REPLACE, one committed transaction
// each, on a file with the same journal and sync settings as the save database.
void BM_BareSqliteInsert(benchmark::State& state) {
  BenchDir dir;
  const std::string file = (dir.Path() / "bare.db").string();
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("open failed");
    return;
  }
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE records(key TEXT PRIMARY KEY NOT NULL, body) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO records(key, body) VALUES(?1, ?2)", -1, &insert, nullptr);
  const std::string bytes = dy::RecordWriter::Write(MakeStation());
  for (auto _ : state) {
    sqlite3_bind_text(insert, 1, "Level3", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BareSqliteInsert);

// The same save through nlohmann-json's tree (what a record without DY_RECORD costs).
void BM_StationRecordSaveThroughJsonTree(benchmark::State& state) {
  BenchDir dir;
  auto db = std::make_shared<dy::Database>(dir.Path() / "save.db");
  dy::RecordStore records(db);
  Station station = MakeStation();
  int tick = 0;
  for (auto _ : state) {
    station.levelBuildData[static_cast<size_t>(tick % kBuildings)].curHealth = 100 - tick % 100;
    ++tick;
    if (!records.Save("Level3", nlohmann::json(station))) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_StationRecordSaveThroughJsonTree);

// The serialising half on its own, both ways, to show where the time goes.
void BM_StationRecordWriteText(benchmark::State& state) {
  const Station station = MakeStation();
  std::string text;
  for (auto _ : state) {
    dy::RecordWriter::WriteInto(text, station);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_StationRecordWriteText);

void BM_StationRecordJsonTreeDump(benchmark::State& state) {
  const Station station = MakeStation();
  for (auto _ : state) {
    std::string text = nlohmann::json(station).dump();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_StationRecordJsonTreeDump);

}  // namespace
