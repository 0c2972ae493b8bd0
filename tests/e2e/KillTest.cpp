// The kill test: the game plays a short run headless (buys, sails, collects) and is killed just
// before each disk write of its save in turn, and at random moments. After every kill the save must
// open, every record and preference must pass the game's own checks, and the money, levels,
// buildings and ships in it must be the state before or after the action that was under way,
// as a clean run of the same script shows them action by action.
//
// The game counts its disk writes (the save's file layer) and kills itself at the one given in
// DY_KILL_AT_SAVE_WRITE; the run is repeatable (fixed seed, frame time and clock), so write N of a
// killed run is write N of the clean run.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/Data.h"
#include "core/SaveTable.h"
#include "e2e/GameRun.h"
#include "fleet/FleetRecordCheck.h"
#include "platform/calendar/DateTime.h"
#include "platform/log/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "rewards/MissionManager.h"
#include "rewards/SignInManager.h"
#include "station/DataAssets.h"
#include "station/StationRecordCheck.h"

namespace dy::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBuildPage = "Canvas/BottomBtn/BuildBtn";
constexpr const char* kFirstRowBuy = "Canvas/BuildingPage/Content/ScrollView/List/BuildItem/BuildBtn";
constexpr const char* kClosePage = "Canvas/BuildingPage/Content/Close";

// ---- What a save holds, as far as the test compares it -------------------------------------------

// The player's values: every preference as it is, and of the records what an action changes:
// each building's level and whether it is locked, open or done, and which ships are unlocked.
// Integrity is left out (it falls every second, which is no action of the player's), and so is
// the difference between Upgrade and Poor (the balance decides it whenever the record is saved).
using State = std::map<std::string, std::string>;

std::string StatusClass(int status) { return status == 2 ? "lock" : status == 3 ? "done" : "open"; }

// From a state dump's "prefs" and "records" (the stores in the save).
State StateOf(const nlohmann::json& prefs, const nlohmann::json& records) {
  State out;
  for (const auto& [key, entry] : prefs.items()) {
    // The running instant follows the clock, not the player's actions.
    if (key == Data::CurrentTime) continue;
    out["pref " + key] = entry.dump();
  }
  for (const auto& [key, record] : records.items()) {
    std::string text;
    if (record.contains("levelBuildData")) {
      for (const auto& b : record["levelBuildData"]) {
        text += b.value("id", "?") + ":" + std::to_string(b.value("curLevel", -1)) + ":" +
                StatusClass(b.value("status", -1)) + " ";
      }
    } else if (record.contains("list")) {
      for (const auto& s : record["list"])
        text += s.value("id", "?") + ":" + (s.value("isUnlock", false) ? "1 " : "0 ");
    } else {
      text = record.dump();
    }
    out["record " + key] = text;
  }
  return out;
}

State StateOfDump(const nlohmann::json& dump) { return StateOf(dump["prefs"], dump["records"]); }

std::string Describe(const State& state) {
  std::string out;
  for (const auto& [key, value] : state) out += "  " + key + " = " + value + "\n";
  return out;
}

// ---- Opening a save as the game would and checking everything in it -----------------------------

struct SaveVerdict {
  std::string failure;  // empty when the save passed every check
  State state;
};

class SaveChecker {
 public:
  SaveChecker() {
    for (const std::string& name : assets_.LevelNames()) {
      if (auto level = assets_.Load<BuildData>(name)) levels_[name] = *level;
    }
    catalogue_ = assets_.Load<SpaceshipData>("SpaceshipData").value_or(SpaceshipData{});
  }

  // One at a time: the log the checks write to is the process's.
  SaveVerdict Check(const fs::path& dataDir) {
    std::lock_guard lock(mutex_);
    Log::ClearRecent();
    SaveVerdict verdict;
    auto db = std::make_shared<Database>(SaveFilePath(dataDir));
    if (!db->IsPersistent() || !db->GetSetAsidePath().empty()) {
      verdict.failure = "the save did not open: " + Joined(Log::Recent());
      return verdict;
    }
    PreferenceStore prefs(db);
    RecordStore records(db);
    nlohmann::json prefsJson = nlohmann::json::object();
    for (const auto& e : prefs.Entries()) {
      if (e.kind == PreferenceStore::Kind::Text && IsRewardsText(e.key)) {
        prefsJson[e.key] = {{"kind", "text"}, {"value", e.text}};
        CheckRewardsText(prefs, e);
        continue;
      }
      if (e.kind != PreferenceStore::Kind::Int) {
        verdict.failure += "preference " + e.key + " is not an integer; ";
        continue;
      }
      prefsJson[e.key] = {{"kind", "int"}, {"value", e.intValue}};
      if ((e.key == Data::Money || e.key == Data::Diamond) && e.intValue < 0) verdict.failure += e.key + " below 0; ";
      if (e.key == Data::LevelName && (e.intValue < 1 || e.intValue > static_cast<int>(levels_.size()))) {
        verdict.failure += "LevelName out of range; ";
      }
    }
    nlohmann::json recordsJson = nlohmann::json::object();
    for (const auto& e : records.Entries()) {
      if (!e.record) {
        verdict.failure += "record " + e.key + " does not parse; ";
        continue;
      }
      recordsJson[e.key] = *e.record;
    }
    verdict.state = StateOf(prefsJson, recordsJson);
    // The game's own checks, as the station and the fleet run them at load: nothing may be set aside.
    for (const std::string& key : records.Keys()) {
      if (const auto level = levels_.find(key); level != levels_.end()) {
        LoadRecord(records, key, level->second, StationRecordCheck::Mend);
      } else if (key == Data::Spaceship) {
        LoadRecord(records, key, catalogue_, FleetRecordCheck::Mend);
      } else {
        verdict.failure += "a record the game does not write: " + key + "; ";
      }
    }
    for (const auto& e : records.SetAsideEntries())
      verdict.failure += "record " + e.key + " set aside: " + e.reason + "; ";
    for (const auto& e : prefs.SetAsideEntries())
      verdict.failure += "preference " + e.key + " set aside: " + e.reason + "; ";
    return verdict;
  }

 private:
  // The timed rewards' texts: two instants and two records.
  static bool IsRewardsText(const std::string& key) {
    return key == Data::CurrentTime || key == Data::SignIn || key == Data::SignInTime || key == Data::MissionData;
  }
  // As the game reads them at start; a fault is set aside, so it shows among the set-aside entries.
  static void CheckRewardsText(PreferenceStore& prefs, const PreferenceStore::Entry& e) {
    if (e.key == Data::CurrentTime && !DateTime::ParseExact(e.text, DateTime::kDateTimePattern))
      prefs.SetAside(e.key, "unreadable instant");
    if (e.key == Data::SignIn && !DateTime::ParseExact(e.text, DateTime::kDayTimePattern))
      prefs.SetAside(e.key, "unreadable stamp");
    if (e.key == Data::SignInTime) LoadPrefRecord(prefs, e.key, SignInContent{"none", -1}, SignInManager::CheckRecord);
    if (e.key == Data::MissionData) LoadPrefRecord(prefs, e.key, MissionContent{}, MissionManager::CheckRecord);
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + " | ";
    return out;
  }

  std::mutex mutex_;
  DataAssets assets_;
  std::map<std::string, BuildData> levels_;
  SpaceshipData catalogue_;
};

// ---- Running the game ------------------------------------------------------------------------------

struct Outcome {
  bool killed = false;  // by its own kill at the write, or by the test at its moment
  int exitCode = -1;
};

// Runs the game headless on `dataDir`; it kills itself before write `killAtWrite` (0: never), or
// the test kills it after `killAfter` (zero: never).
Outcome RunGame(const fs::path& dataDir, const fs::path& script, const fs::path& output, double dt,
                long long killAtWrite, std::chrono::microseconds killAfter) {
  std::vector<std::string> args = {DY_GAME_BINARY,  "--headless", "--data-dir",       dataDir.string(), "--script",
                                   script.string(), "--dt",       std::to_string(dt), "--utc",          kRunUtc};
  std::vector<std::string> env = {"ALSOFT_DRIVERS=null"};
  if (killAtWrite > 0) env.push_back("DY_KILL_AT_SAVE_WRITE=" + std::to_string(killAtWrite));
  for (const char* keep : {"PATH", "HOME", "TMPDIR", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string outputPath = output.string();

  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  Outcome outcome;
  if (child < 0) return outcome;
  int status = 0;
  if (killAfter.count() > 0) {
    const auto deadline = std::chrono::steady_clock::now() + killAfter;
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  } else {
    waitpid(child, &status, 0);
  }
  outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return outcome;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

int Workers() {
  if (const char* jobs = std::getenv("DY_KILLTEST_JOBS")) return std::max(1, std::atoi(jobs));
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores / 4, 2, 4);
}

// Runs `work(i)` for i in [0, n) on a few threads.
void ForEach(int n, const std::function<void(int)>& work) {
  std::atomic<int> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < std::min(Workers(), n); ++t) {
    threads.emplace_back([&] {
      for (int i = next++; i < n; i = next++) work(i);
    });
  }
  for (auto& thread : threads) thread.join();
}

// ---- A scenario: a prepared save, then a script of actions with a dump after each ----------------

struct Scenario {
  std::string name;
  std::function<void(const fs::path& dataDir)> prepare;
  // Each step is a few script lines that carry out one action of the player's (or let one run to
  // its end); the state is dumped after every step.
  std::vector<std::string> steps;
  // What the clean run must show, so that a script that stopped doing what it should is noticed.
  std::function<void(const std::vector<nlohmann::json>& dumps)> expect;
  double dt = 0.05;
};

// A level of the data with every building done except those `open` names (which stand at level 0
// with `health` points, so that they wear out soon after they are built and stop saving).
BuildData LevelBuiltBut(int level, const std::set<std::string>& open, int health) {
  BuildData data = DataAssets().LoadLevel(level).value_or(BuildData{});
  for (BuildInfo& b : data.levelBuildData) {
    if (open.count(b.id) != 0) {
      b.curLevel = 0;
      b.curHealth = health;
      b.status = BuildStatus::Upgrade;
    } else {
      b.curLevel = b.maxLevel;
      b.status = BuildStatus::Done;
      // Worn out and waiting for a repair: nothing saves until a ship repairs it.
      b.curHealth = 0;
      b.isNeedFix = true;
    }
  }
  return data;
}

void PrepareSave(const fs::path& dataDir, int money, const BuildData& level1) {
  auto db = std::make_shared<Database>(SaveFilePath(dataDir));
  PreferenceStore prefs(db);
  RecordStore records(db);
  prefs.SetInt(Data::GameInit, 1);
  // The run's day is claimed, so that no calendar covers the screen.
  prefs.SetString(Data::SignInTime, std::string(R"({"signInTime":")") + kRunDay + R"(","cumulativeNum":1})");
  prefs.SetInt(Data::Money, money);
  SaveRecord(records, "Level1", level1);
}

std::string Buy() { return std::string("tap ") + kBuildPage + "\nwait 0.5\ntap " + kFirstRowBuy + "\nwait 0.2\n"; }

// The short run: a ship-unlocking purchase on a level that it completes, the sail to the next
// level, a purchase there, and a meteorite collected and paid for.
Scenario ShortRun() {
  Scenario s;
  s.name = "short";
  s.prepare = [](const fs::path& dataDir) { PrepareSave(dataDir, 100000, LevelBuiltBut(1, {"Tarmac_1"}, 1)); };
  s.steps = {
      "wait 2.5\n",
      Buy(),
      std::string("tap ") + kClosePage + "\nwait 40\n",
      "tap Canvas/UnlockSpaceshipDetail/Content/OkBtn\nwait 1\ntap Canvas/SailBtn\nwait 50\n",
      Buy(),
      std::string("tap ") + kClosePage + "\nwait 0.5\ntap DriftManager/Meteorite[1]\nwait 60\n",
  };
  s.expect = [](const std::vector<nlohmann::json>& d) {
    ASSERT_EQ(d.size(), 6u);
    EXPECT_EQ(d[0]["scene"], "Main");
    EXPECT_EQ(d[1]["prefs"]["Money"]["value"], 100000 - 1200) << "the Tarmac was bought";
    EXPECT_TRUE(d[1]["records"]["Spaceship"]["list"][1]["isUnlock"].get<bool>()) << "it brought out a ship";
    EXPECT_EQ(d[3]["prefs"]["LevelName"]["value"], 2) << "the station sailed";
    EXPECT_TRUE(d[4]["records"].contains("Level2")) << "a building of level 2 was bought";
    EXPECT_GT(d[5]["prefs"]["Money"]["value"].get<int>(), d[4]["prefs"]["Money"]["value"].get<int>())
        << "the meteorite was paid for";
  };
  return s;
}

// The longer run: a repair first, so that a building wears and saves every second from then on,
// then the short run's actions with two purchases on the next level.
Scenario LongRun() {
  Scenario s = ShortRun();
  s.name = "long";
  const std::string close = std::string("tap ") + kClosePage + "\nwait 0.5\n";
  s.steps = {
      "wait 2.5\n",
      "tap LevelParent/Level1/Converter_1/Fix/Canvas/Btn\nwait 20\n",
      Buy(),
      close + "wait 40\n",
      "tap Canvas/UnlockSpaceshipDetail/Content/OkBtn\nwait 1\ntap Canvas/SailBtn\nwait 50\n",
      Buy(),
      close + Buy(),
      close + "tap DriftManager/Meteorite[1]\nwait 60\n",
  };
  s.expect = [](const std::vector<nlohmann::json>& d) {
    ASSERT_EQ(d.size(), 8u);
    EXPECT_GT(d[1]["records"]["Level1"]["levelBuildData"][4]["curHealth"].get<int>(), 0)
        << "the converter was repaired";
    EXPECT_TRUE(d[2]["records"]["Spaceship"]["list"][1]["isUnlock"].get<bool>()) << "the Tarmac brought out a ship";
    EXPECT_EQ(d[4]["prefs"]["LevelName"]["value"], 2) << "the station sailed";
    EXPECT_LT(d[6]["prefs"]["Money"]["value"].get<int>(), d[5]["prefs"]["Money"]["value"].get<int>())
        << "a second building of level 2 was bought";
    EXPECT_GT(d[7]["prefs"]["Money"]["value"].get<int>(), d[6]["prefs"]["Money"]["value"].get<int>())
        << "the meteorite was paid for";
  };
  return s;
}

// ---- The rig: the clean run, then the kills ---------------------------------------------------------

struct Figures {
  long long writePoints = 0;
  int kills = 0;
  int randomKills = 0;
  std::vector<std::string> failures;
};

class KillRig {
 public:
  explicit KillRig(Scenario scenario) : scenario_(std::move(scenario)) {
    std::string pattern = (fs::temp_directory_path() / ("driftyard-kill-" + scenario_.name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directories(root_ / "prepared");
    scenario_.prepare(root_ / "prepared");
    std::string script;
    std::string killedScript;
    for (size_t i = 0; i < scenario_.steps.size(); ++i) {
      script += scenario_.steps[i] + "dump " + (root_ / ("clean" + std::to_string(i) + ".json")).string() + "\n";
      // A killed run dumps as the clean one does (the dump lays out the UI), into nothing.
      killedScript += scenario_.steps[i] + "dump /dev/null\n";
    }
    std::ofstream(root_ / "clean.txt") << script;
    std::ofstream(root_ / "killed.txt") << killedScript;
  }
  ~KillRig() {
    std::error_code ignored;
    if (std::getenv("DY_KEEP_E2E") == nullptr) fs::remove_all(root_, ignored);
  }

  // The clean run: the states before, after each step, and after the program ended, with the
  // writes made by each point.
  void RunClean() {
    preparedState_ = checker_.Check(Copy("prepared-check")).state;
    const fs::path data = Copy("clean");
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = RunGame(data, root_ / "clean.txt", root_ / "clean.out", scenario_.dt, 0, {});
    cleanSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(outcome.exitCode, 0) << ReadText(root_ / "clean.out");
    std::vector<nlohmann::json> dumps;
    states_ = {preparedState_};
    bounds_ = {0};
    for (size_t i = 0; i < scenario_.steps.size(); ++i) {
      dumps.push_back(nlohmann::json::parse(ReadText(root_ / ("clean" + std::to_string(i) + ".json"))));
      states_.push_back(StateOfDump(dumps.back()));
      bounds_.push_back(dumps.back()["save"]["writes"].get<long long>());
      ASSERT_TRUE(dumps.back()["save"]["keepingProgress"].get<bool>());
    }
    scenario_.expect(dumps);
    const SaveVerdict end = checker_.Check(data);
    ASSERT_EQ(end.failure, "") << "the clean run's save";
    states_.push_back(end.state);
  }

  // Kills at every write of the run; the writes after the last dump (the close) are found by
  // going on until a run ends by itself.
  void KillAtEveryWrite(Figures& figures) {
    long long end = bounds_.back() + 1;
    long long from = 1;
    for (;;) {
      const long long to = end + kCloseWrites;
      std::vector<Outcome> outcomes(static_cast<size_t>(to - from));
      ForEach(static_cast<int>(to - from), [&](int i) {
        const long long n = from + i;
        outcomes[static_cast<size_t>(i)] = KillAt(n, figures);
      });
      bool finished = false;
      for (long long n = from; n < to; ++n) {
        if (!outcomes[static_cast<size_t>(n - from)].killed) {
          figures.writePoints = std::max(figures.writePoints, n - 1);
          finished = true;
          break;
        }
      }
      if (finished) break;
      from = to;
      end = to;
    }
    // The runs past the last write ended by themselves and count as no kill.
  }

  void KillAtRandomMoments(int count, std::uint32_t seed, Figures& figures) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> moment(0.02, std::max(0.05, cleanSeconds_));
    std::vector<double> moments;
    for (int i = 0; i < count; ++i) moments.push_back(moment(random));
    ForEach(count, [&](int i) {
      const std::string name = "random" + std::to_string(i);
      const fs::path data = Copy(name);
      const auto after = std::chrono::microseconds(static_cast<long long>(moments[static_cast<size_t>(i)] * 1e6));
      const Outcome outcome = RunGame(data, root_ / "killed.txt", root_ / (name + ".out"), scenario_.dt, 0, after);
      const SaveVerdict verdict = checker_.Check(data);
      std::lock_guard lock(figuresMutex_);
      if (outcome.killed) ++figures.randomKills;
      std::string failure = verdict.failure;
      if (failure.empty() && std::find(states_.begin(), states_.end(), verdict.state) == states_.end()) {
        failure = "the state is none of the clean run's:\n" + Describe(verdict.state);
      }
      if (!failure.empty())
        figures.failures.push_back(name + " (" + std::to_string(moments[static_cast<size_t>(i)]) + " s): " + failure);
      fs::remove_all(data);
    });
  }

 private:
  // Writes the close of the game makes after the last dump are searched in batches of this many.
  static constexpr long long kCloseWrites = 8;

  fs::path Copy(const std::string& name) {
    const fs::path to = root_ / name;
    fs::remove_all(to);
    fs::copy(root_ / "prepared", to, fs::copy_options::recursive);
    return to;
  }

  Outcome KillAt(long long n, Figures& figures) {
    const std::string name = "kill" + std::to_string(n);
    const fs::path data = Copy(name);
    const Outcome outcome = RunGame(data, root_ / "killed.txt", root_ / (name + ".out"), scenario_.dt, n, {});
    if (!outcome.killed) {
      fs::remove_all(data);
      return outcome;
    }
    const SaveVerdict verdict = checker_.Check(data);
    // The writes before n were made: the run was past every point whose writes were all done.
    size_t point = 0;
    while (point + 1 < bounds_.size() && bounds_[point + 1] < n) ++point;
    std::string failure = verdict.failure;
    if (failure.empty() && verdict.state != states_[point] && verdict.state != states_[point + 1]) {
      failure = "neither the state before nor after step " + std::to_string(point) + ":\n" + Describe(verdict.state) +
                "before:\n" + Describe(states_[point]) + "after:\n" + Describe(states_[point + 1]);
    }
    std::lock_guard lock(figuresMutex_);
    ++figures.kills;
    if (!failure.empty()) figures.failures.push_back("write " + std::to_string(n) + ": " + failure);
    fs::remove_all(data);
    return outcome;
  }

  Scenario scenario_;
  fs::path root_;
  SaveChecker checker_;
  State preparedState_;
  std::vector<State> states_;      // before the run, after each step, after the program ended
  std::vector<long long> bounds_;  // the writes made by the start and by each step's end
  double cleanSeconds_ = 0.0;
  std::mutex figuresMutex_;
};

void Report(const std::string& what, const Figures& f) {
  const auto atRandom = std::count_if(f.failures.begin(), f.failures.end(),
                                      [](const std::string& line) { return line.rfind("random", 0) == 0; });
  std::cout << what << ": " << f.writePoints << " write points, " << f.kills << " kills at a write, " << f.randomKills
            << " kills at random moments; failures: " << f.failures.size() - static_cast<size_t>(atRandom)
            << " at a write, " << atRandom << " at a random moment\n";
  for (size_t i = 0; i < f.failures.size() && i < 5; ++i) std::cout << "  " << f.failures[i] << "\n";
  ::testing::Test::RecordProperty("writePoints", static_cast<int>(f.writePoints));
  ::testing::Test::RecordProperty("kills", f.kills + f.randomKills);
  ::testing::Test::RecordProperty("failures", static_cast<int>(f.failures.size()));
}

TEST(KillTest, EveryWriteOfAShortRunAndSomeRandomMoments) {
  Log::SetQuiet(true);
  KillRig rig(ShortRun());
  rig.RunClean();
  if (::testing::Test::HasFatalFailure()) return;
  Figures figures;
  rig.KillAtEveryWrite(figures);
  rig.KillAtRandomMoments(12, 2026, figures);
  Report("short run", figures);
  EXPECT_GT(figures.writePoints, 20);
  EXPECT_EQ(figures.kills, figures.writePoints);
  EXPECT_TRUE(figures.failures.empty()) << figures.failures.size() << " kills left a save that fails";
}

// The long version (make killtest): every write of both runs and enough random moments for well
// over a thousand kills.
TEST(KillTest, DISABLED_EveryWriteOfTwoRunsAndAThousandKills) {
  Log::SetQuiet(true);
  Figures all;
  int kills = 0;
  for (Scenario scenario : {ShortRun(), LongRun()}) {
    const std::string name = scenario.name;
    KillRig rig(std::move(scenario));
    rig.RunClean();
    if (::testing::Test::HasFatalFailure()) return;
    Figures figures;
    rig.KillAtEveryWrite(figures);
    rig.KillAtRandomMoments(name == "short" ? 250 : 350, name == "short" ? 7 : 11, figures);
    Report(name + " run", figures);
    kills += figures.kills + figures.randomKills;
    EXPECT_EQ(figures.kills, figures.writePoints) << name;
    all.failures.insert(all.failures.end(), figures.failures.begin(), figures.failures.end());
  }
  std::cout << "in all: " << kills << " kills, " << all.failures.size() << " failures\n";
  EXPECT_GE(kills, 1000);
  EXPECT_TRUE(all.failures.empty()) << all.failures.size() << " kills left a save that fails";
}

}  // namespace
}  // namespace dy::e2e
