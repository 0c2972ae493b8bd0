/*
 * Runs the save database against real files in a temporary directory: reopening, a killed writer,
 * files that cannot be used, a location that cannot be written, transactions and statement reuse.
 * A test typically puts a file in place, opens a Database on it and works through the preference
 * and record stores that share it. The outcome is judged by the values read back, the path a bad
 * file was moved to and the number of recent log lines. That log is shared by the whole process,
 * so the fixture empties it before each test.
 */
#include "platform/store/Database.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreTestDir.h"

namespace dy {
namespace {

using testing::ReadBytes;
using testing::StoreTestDir;
using testing::WriteBytes;

class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests compare the exact number of log lines, so lines left by an earlier test would
    // make them fail.
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override { Log::SetQuiet(false); }

  std::filesystem::path SaveFile() const { return dir_ / "save.db"; }

  // A healthy save file of several pages, closed (so it is checkpointed into the main file).
  std::string HealthySaveBytes() const {
    const auto file = dir_ / "healthy.db";
    {
      auto db = std::make_shared<Database>(file);
      RecordStore records(db);
      // Sixty records with 900 bytes of padding come to at least 54,000 bytes, enough for the
      // cases that cut or damage the file beyond its first pages.
      for (int i = 0; i < 60; ++i) records.Save("Level" + std::to_string(i), {{"pad", std::string(900, 'x')}});
    }
    return ReadBytes(file);
  }

  StoreTestDir dir_;
};

TEST_F(DatabaseTest, WritesSurviveReopening) {
  {
    auto db = std::make_shared<Database>(SaveFile());
    EXPECT_TRUE(db->IsPersistent());
    PreferenceStore prefs(db);
    RecordStore records(db);
    EXPECT_TRUE(prefs.SetInt("Money", 1234));
    EXPECT_TRUE(prefs.SetString("Settings", "{\"music\":true}"));
    EXPECT_TRUE(records.Save("Level2", {{"baseIncome", 100}}));
  }
  // The block above has ended, so its stores and its handle are gone and the values have to come
  // from the file.
  auto db = std::make_shared<Database>(SaveFile());
  PreferenceStore prefs(db);
  RecordStore records(db);
  EXPECT_EQ(prefs.GetInt("Money", 0), 1234);
  EXPECT_EQ(prefs.GetString("Settings"), "{\"music\":true}");
  EXPECT_EQ(records.Load("Level2"), nlohmann::json({{"baseIncome", 100}}));
  // Opening a healthy save and reading from it logs nothing.
  EXPECT_TRUE(Log::Recent().empty());
}

// The game can be killed at any moment; what a write returned must be there next start.
TEST_F(DatabaseTest, ReturnedWritesSurviveAKill) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must leave through _exit or the signal. Returning, as a failed ASSERT would do,
  // would let a second copy of the test program carry on with the remaining tests.
  if (child == 0) {
    auto db = std::make_shared<Database>(SaveFile());
    PreferenceStore prefs(db);
    RecordStore records(db);
    const bool ok =
        prefs.SetInt("Money", 777) && prefs.SetInt("LevelName", 3) && records.Save("Spaceship", {{"ships", {1, 2, 3}}});
    // Exit codes 1 and 2 both count as a normal exit, so a failed write or a missed kill is caught
    // by the WIFSIGNALED check in the parent.
    if (!ok) _exit(1);
    // SIGKILL cannot be handled, so no destructor runs and the database is not closed or
    // checkpointed.
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer did not get to the kill";
  // SQLite normally removes this journal when the last connection closes. Finding it shows that
  // the reopening below really has to recover from it.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "save.db-wal")) << "not killed with the journal open";

  auto db = std::make_shared<Database>(SaveFile());
  PreferenceStore prefs(db);
  RecordStore records(db);
  EXPECT_EQ(prefs.GetInt("Money", 0), 777);
  EXPECT_EQ(prefs.GetInt("LevelName", 0), 3);
  EXPECT_EQ(records.Load("Spaceship"), nlohmann::json({{"ships", {1, 2, 3}}}));
  // A journal left by a kill is normal and must not get the save treated as broken.
  EXPECT_EQ(db->GetSetAsidePath(), std::filesystem::path());
}

// A database made by someone else (SQLite itself, not the game) from `sql`.
void MakeDatabase(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // ASSERT returns from this function only, which is why it has to be void. The calling test goes
  // on after a failure here.
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message stays null on success, and sqlite3_free accepts null.
  sqlite3_free(error);
  sqlite3_close(db);
}

// The game's own tables, as a save of it holds them.
constexpr const char* kPrefs = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
// The bad cases below reuse these definitions with one thing changed, so that a file is refused
// for that one thing. If they drift from the tables the game expects, those cases would pass for
// the wrong reason.
constexpr const char* kRecords = "CREATE TABLE records(key TEXT PRIMARY KEY NOT NULL, body) WITHOUT ROWID;";
constexpr const char* kSetAside =
    "CREATE TABLE set_aside(id INTEGER PRIMARY KEY AUTOINCREMENT, store TEXT NOT NULL, key TEXT NOT NULL, value,"
    " reason TEXT NOT NULL);";

struct BadFileCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Puts the bad file in place; gives the healthy bytes to cut from.
  std::function<void(const std::filesystem::path& file, const std::string& healthy)> make;
};

// Takes the temporary directory and log handling from the fixture and the bad file from the
// parameter.
class BadSaveFile : public DatabaseTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadSaveFile, IsKeptAsideAndAFreshOneStarts) {
  const std::string healthy = HealthySaveBytes();
  // Guards the cases that cut or overwrite: damage that starts at byte 4096 would do nothing to a
  // file of one small page.
  ASSERT_GT(healthy.size(), 16u * 1024u);
  GetParam().make(SaveFile(), healthy);
  // One case puts a directory in the file's place. It has no bytes to compare, so there only the
  // move is checked.
  const bool wasFile = std::filesystem::is_regular_file(SaveFile());
  const std::string badBytes = wasFile ? ReadBytes(SaveFile()) : "";
  // Preparing the file opens databases of its own. Their log lines must not count toward the
  // single line expected below.
  Log::ClearRecent();

  {
    auto db = std::make_shared<Database>(SaveFile());
    // The number is 1 because the temporary directory holds no earlier broken file.
    const auto aside = dir_ / "save.db.broken-1";
    EXPECT_EQ(db->GetSetAsidePath(), aside);
    EXPECT_TRUE(db->IsPersistent());
    ASSERT_TRUE(std::filesystem::exists(aside));
    if (wasFile) {
      EXPECT_EQ(ReadBytes(aside), badBytes) << "the broken file must be kept as it was";
    }

    const auto lines = Log::Recent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(aside.string()), std::string::npos) << lines[0];

    PreferenceStore prefs(db);
    // The case without a primary key stores Money as 900, so getting the default 500 shows that
    // nothing was taken over from the old file.
    EXPECT_EQ(prefs.GetInt("Money", 500), 500);
    EXPECT_TRUE(prefs.SetInt("Money", 42));
  }
  // The fresh file is a real one: it holds what was written and opens without complaint.
  Log::ClearRecent();
  auto db = std::make_shared<Database>(SaveFile());
  EXPECT_EQ(PreferenceStore(db).GetInt("Money", 500), 42);
  EXPECT_EQ(db->GetSetAsidePath(), std::filesystem::path());
  EXPECT_TRUE(Log::Recent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSaveFile,
    ::testing::Values(
        BadFileCase{"GarbageBytes",
                    [](const auto& file, const auto&) {
                      std::string junk;
                      // A fixed pattern that is the same on every run. It begins with the bytes 0,
                      // 138 and 25, unlike the text that opens an SQLite file.
                      for (int i = 0; i < 4000; ++i) junk += static_cast<char>((i * 7919) % 251);
                      WriteBytes(file, junk);
                    }},
        BadFileCase{"TextFile", [](const auto& file, const auto&) { WriteBytes(file, "money=500\nlevel=2\n"); }},
        BadFileCase{"HeaderCutShort",
                    [](const auto& file, const auto& healthy) { WriteBytes(file, healthy.substr(0, 50)); }},
        BadFileCase{"CutAfterFirstPages",
                    [](const auto& file, const auto& healthy) {
                      // Half the file plus 100 bytes ends inside a page. The header is whole but
                      // speaks of more pages than are left.
                      WriteBytes(file, healthy.substr(0, healthy.size() / 2 + 100));
                    }},
        BadFileCase{"DamagedPages",
                    [](const auto& file, const auto& healthy) {
                      std::string bytes = healthy;
                      // The first 4096 bytes, header included, stay intact and the length does not
                      // change, so neither of them gives the damage away.
                      for (size_t i = 4096; i < bytes.size(); i += 3) bytes[i] = static_cast<char>(0xA5);
                      WriteBytes(file, bytes);
                    }},
        BadFileCase{"SomeoneElsesDatabase",
                    [](const auto& file, const auto&) {
                      {
                        // Starts from a database the game made itself, so that only the columns of
                        // prefs are wrong.
                        auto other = std::make_shared<Database>(file.parent_path() / "other.db");
                        other->Execute("DROP TABLE prefs; CREATE TABLE prefs(a, b, c)");
                      }
                      // Done after the block has closed the database, so that no open handle or
                      // journal remains under the old name.
                      std::filesystem::rename(file.parent_path() / "other.db", file);
                    }},
        BadFileCase{"DirectoryInItsPlace",
                    [](const auto& file, const auto&) { std::filesystem::create_directory(file); }},
        // Not ours, though SQLite reads it: never adopted, and kept as it was found.
        BadFileCase{"ForeignSqliteFile",
                    [](const auto& file, const auto&) {
                      MakeDatabase(file,
                                   "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url TEXT);"
                                   "INSERT INTO moz_places(url) VALUES('https://example.org');");
                    }},
        BadFileCase{"ForeignFileWithAJournal",
                    [](const auto& file, const auto&) {
                      // WAL mode is recorded in the file itself and outlasts closing. As the bytes
                      // are compared afterwards, examining the file must not change it.
                      MakeDatabase(file,
                                   "PRAGMA journal_mode=WAL; CREATE TABLE notes(body TEXT);"
                                   "INSERT INTO notes VALUES('keep me');");
                    }},
        // Without its key, every write of a preference added a row and a read found the oldest:
        // progress was lost at every restart.
        BadFileCase{"PrefsWithoutItsPrimaryKey",
                    [](const auto& file, const auto&) {
                      // Only the key constraint is missing; the column names are right, so
                      // comparing names would not be enough.
                      MakeDatabase(file, std::string("CREATE TABLE prefs(key TEXT, value);") + kRecords + kSetAside +
                                             "INSERT INTO prefs VALUES('Money', 900);");
                    }},
        BadFileCase{"RecordsWithAnotherColumn",
                    [](const auto& file, const auto&) {
                      MakeDatabase(file, std::string(kPrefs) +
                                             "CREATE TABLE records(key TEXT PRIMARY KEY NOT NULL, body, extra)"
                                             " WITHOUT ROWID;" +
                                             kSetAside);
                    }},
        BadFileCase{"OurTablesAndATrigger",
                    [](const auto& file, const auto&) {
                      // The three tables are as they should be. Left in place, the trigger would
                      // empty records whenever a preference is inserted.
                      MakeDatabase(file,
                                   std::string(kPrefs) + kRecords + kSetAside +
                                       "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM records; END;");
                    }},
        BadFileCase{"AnotherProgramsMark",
                    [](const auto& file, const auto&) {
                      // The tables match here too. What sets the file apart is application_id, a
                      // number in the SQLite header with which programs mark their files.
                      MakeDatabase(file, std::string(kPrefs) + kRecords + kSetAside + "PRAGMA application_id=1234;");
                    }}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

// A save that lacks one of the game's tables (one whose first start was cut short between two of
// them) is ours: the missing table is made and what it held is kept.
TEST_F(DatabaseTest, AnOwnSaveMissingATableIsKeptAndCompleted) {
  MakeDatabase(SaveFile(), std::string(kPrefs) + kRecords + "INSERT INTO prefs VALUES('Money', 900);");
  auto db = std::make_shared<Database>(SaveFile());
  EXPECT_EQ(db->GetSetAsidePath(), std::filesystem::path());
  PreferenceStore prefs(db);
  EXPECT_EQ(prefs.GetInt("Money", 500), 900);
  // A text read as an integer gives the default and is moved to set_aside, so this works only if
  // the missing table was really made.
  prefs.SetString("Money", "not a number");
  EXPECT_EQ(prefs.GetInt("Money", 500), 500);
  EXPECT_EQ(prefs.SetAsideEntries().size(), 1u) << "its set_aside table works";
  EXPECT_EQ(Log::Recent().size(), 1u) << "only the value set aside is told";
}

TEST_F(DatabaseTest, AnEmptyFileIsANewDatabaseNotABrokenOne) {
  // SQLite takes a file of zero bytes for a new, empty database.
  WriteBytes(SaveFile(), "");
  auto db = std::make_shared<Database>(SaveFile());
  EXPECT_EQ(db->GetSetAsidePath(), std::filesystem::path());
  EXPECT_TRUE(PreferenceStore(db).SetInt("Money", 1));
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(DatabaseTest, EachBrokenFileGetsItsOwnNameAndTakesItsJournalAlong) {
  WriteBytes(SaveFile(), "first broken file, not a database at all");
  { Database first(SaveFile()); }
  // Opening the first one left a fresh save.db behind, which this overwrites. The name ending in 1
  // is now taken, so the next has to end in 2.
  WriteBytes(SaveFile(), "second broken file, not a database either");
  // Left where it was, this journal would lie beside the fresh save.db, to which it does not
  // belong.
  WriteBytes(dir_ / "save.db-wal", "a journal of the second file");
  Database second(SaveFile());

  EXPECT_EQ(second.GetSetAsidePath(), dir_ / "save.db.broken-2");
  EXPECT_EQ(ReadBytes(dir_ / "save.db.broken-1"), "first broken file, not a database at all");
  EXPECT_EQ(ReadBytes(dir_ / "save.db.broken-2"), "second broken file, not a database either");
  EXPECT_EQ(ReadBytes(dir_ / "save.db.broken-2-wal"), "a journal of the second file");
  EXPECT_EQ(Log::Recent().size(), 2u);
}

TEST_F(DatabaseTest, AnUnusableLocationFallsBackToMemoryAndSaysSo) {
  // A regular file in the middle of the path stops directories from being made below it, even for
  // a user whom permissions would not stop.
  WriteBytes(dir_ / "blocker", "a file where the data directory should be");
  auto db = std::make_shared<Database>(dir_ / "blocker" / "save.db");
  EXPECT_FALSE(db->IsPersistent());
  const auto lines = Log::Recent();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("will not be kept"), std::string::npos) << lines[0];
  // The game still plays: the stores work for this run.
  PreferenceStore prefs(db);
  EXPECT_TRUE(prefs.SetInt("Money", 9));
  EXPECT_EQ(prefs.GetInt("Money", 0), 9);
  EXPECT_EQ(ReadBytes(dir_ / "blocker"), "a file where the data directory should be");
}

TEST_F(DatabaseTest, AFailedTransactionLeavesNothingBehind) {
  auto db = std::make_shared<Database>(SaveFile());
  PreferenceStore prefs(db);
  // Returning false undoes the write made inside, although nothing in the callback reports a
  // failure.
  EXPECT_FALSE(db->Transaction([&] {
    prefs.SetInt("Money", 1);
    return false;
  }));
  EXPECT_FALSE(prefs.HasKey("Money"));
  // Also shows that the undone transaction was properly ended: SQLite refuses to begin one inside
  // another.
  EXPECT_TRUE(db->Transaction([&] { return prefs.SetInt("Money", 2) && prefs.SetInt("Diamond", 3); }));
  EXPECT_EQ(prefs.GetInt("Money", 0), 2);
  EXPECT_EQ(prefs.GetInt("Diamond", 0), 3);
}

TEST_F(DatabaseTest, ACachedStatementInUseDoesNotBlockASecondUse) {
  auto db = std::make_shared<Database>(SaveFile());
  PreferenceStore prefs(db);
  prefs.SetInt("A", 1);
  prefs.SetInt("B", 2);
  Statement outer = db->Prepare("SELECT key FROM prefs ORDER BY key");
  ASSERT_TRUE(outer.Step());
  EXPECT_EQ(outer.ColumnBytes(0), "A");
  {
    // The same text as the outer statement, which is still on its first row. If both shared one
    // cached statement, this use would rewind the outer one, and its next step would not give B.
    Statement inner = db->Prepare("SELECT key FROM prefs ORDER BY key");
    ASSERT_TRUE(inner.Step());
    EXPECT_EQ(inner.ColumnBytes(0), "A");
  }
  ASSERT_TRUE(outer.Step());
  EXPECT_EQ(outer.ColumnBytes(0), "B");
  EXPECT_FALSE(outer.Step());
}

TEST_F(DatabaseTest, AFailingStatementIsLoggedOnceUntilOneSucceeds) {
  auto db = std::make_shared<Database>(SaveFile());
  // The table does not exist. Prepare still returns a statement, and the failure shows as false
  // from Run.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(db->Prepare("SELECT nothing FROM nowhere").Run());
  EXPECT_EQ(Log::Recent().size(), 1u);
  // A success arms the log again, so the next failure adds a second line.
  EXPECT_TRUE(db->Prepare("SELECT 1").Run());
  EXPECT_FALSE(db->Prepare("SELECT nothing FROM nowhere").Run());
  EXPECT_EQ(Log::Recent().size(), 2u);
}

}  // namespace
}  // namespace dy
