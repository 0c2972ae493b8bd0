/*
 * Checks that writes made through the preference and record stores inside a StoreTransaction reach
 * the save file together or not at all. Both stores share one Database, so they take part in the
 * same transaction; a second connection shows what is really stored, and an SQLite hook counts
 * commits. Nested transactions join the outermost one, and abandoning or failing inside any level
 * tested here costs the whole action. The last test kills a child process in the middle of an
 * action and reopens its file.
 */
#include "platform/store/StoreTransaction.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "platform/store/SaveFileVfs.h"
#include "platform/store/StoreTestDir.h"

namespace dy {
namespace {

class StoreTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override {
    SaveFileVfs::FailFromWrite(0);
    Log::SetQuiet(false);
  }

  std::filesystem::path SaveFile() const { return dir_ / "save.db"; }
  // What another run would read now: a second connection to the file.
  int StoredInt(const std::string& key) {
    // A fresh connection does not see the uncommitted writes of db_. The result is -1 when the key
    // is missing from the committed data.
    auto other = std::make_shared<Database>(SaveFile());
    return PreferenceStore(other).GetInt(key, -1);
  }
  int& CountCommits(Database& db) {
    commits_ = 0;
    // SQLite calls the hook on a commit, and a nonzero result would turn it into a rollback; the
    // comma expression counts and then returns 0. The caller gets a reference to the same counter,
    // so it sees later commits without asking again.
    sqlite3_commit_hook(
        db.GetHandle(), [](void* n) { return ++*static_cast<int*>(n), 0; }, &commits_);
    return commits_;
  }

  testing::StoreTestDir dir_;
  std::shared_ptr<Database> db_ = std::make_shared<Database>(SaveFile());
  PreferenceStore prefs_{db_};
  RecordStore records_{db_};
  int commits_ = 0;
};

TEST_F(StoreTransactionTest, WritesInsideAreOneCommitThatOthersSeeOnlyWhenItEnds) {
  int& commits = CountCommits(*db_);
  {
    StoreTransaction action(db_.get());
    EXPECT_TRUE(prefs_.SetInt("Money", 650));
    EXPECT_TRUE(records_.Save("Level1", {{"curLevel", 1}}));
    EXPECT_TRUE(prefs_.SetInt("Diamond", 3));
    EXPECT_EQ(prefs_.GetInt("Money", 0), 650) << "the action reads its own writes";
    EXPECT_EQ(StoredInt("Money"), -1) << "nothing is kept before the action ends";
    EXPECT_EQ(commits, 0);
  }
  // Commit was not called: leaving the scope made the one commit for all three writes.
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(StoredInt("Money"), 650);
  EXPECT_EQ(StoredInt("Diamond"), 3);
  EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(StoreTransactionTest, OnlyTheOutermostCommits) {
  int& commits = CountCommits(*db_);
  StoreTransaction frame(db_.get());
  {
    StoreTransaction purchase(db_.get());
    prefs_.SetInt("Money", 1);
    {
      StoreTransaction unlock(db_.get());
      records_.Save("Spaceship", {{"list", nlohmann::json::array()}});
    }
    // An inner Commit reports success although nothing is on disk yet; the count of 0 and the
    // stored -1 below show that the outer transaction still decides.
    EXPECT_TRUE(purchase.Commit());
  }
  EXPECT_EQ(commits, 0);
  EXPECT_EQ(StoredInt("Money"), -1);
  EXPECT_TRUE(frame.Commit());
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(StoredInt("Money"), 1);
  EXPECT_TRUE(frame.Commit()) << "a second end does nothing";
}

TEST_F(StoreTransactionTest, AnAbandonedOneKeepsNothingAndSaysNothing) {
  prefs_.SetInt("Money", 500);
  {
    StoreTransaction frame(db_.get());
    prefs_.SetInt("Money", 100);
    StoreTransaction inner(db_.get());
    records_.Save("Level1", {{"curLevel", 2}});
    // Scopes end in reverse order, inner before frame. Abandoning the inner one also undoes the
    // 100 written by the outer one, so Money is back at 500. This is a choice and not a failure,
    // hence no log line and progress still being kept.
    inner.Abandon();
  }
  EXPECT_EQ(prefs_.GetInt("Money", 0), 500);
  EXPECT_FALSE(records_.Has("Level1"));
  EXPECT_TRUE(db_->IsKeepingProgress());
  EXPECT_TRUE(Log::Recent().empty());
  // The next one is kept as usual.
  {
    StoreTransaction next(db_.get());
    prefs_.SetInt("Money", 200);
  }
  EXPECT_EQ(StoredInt("Money"), 200);
}

// One write of an action that fails (here a constraint, as the disk's own failures never reach
// SQLite: see SaveFileVfsTest) costs the whole action: nothing of it is kept, the writes after
// it are not made, one line says so, and the save says progress is not being kept.
TEST_F(StoreTransactionTest, AFailedWriteCostsTheWholeActionAndIsToldOnce) {
  prefs_.SetInt("Money", 500);
  // Starts as true so that the check after the block proves Save returned false.
  bool later = true;
  {
    StoreTransaction action(db_.get());
    EXPECT_TRUE(prefs_.SetInt("Money", 100));
    // The NULL store breaks a constraint of the table, which makes the statement fail while the
    // transaction is open. The earlier write of 100 had succeeded, yet it is lost with the rest.
    EXPECT_FALSE(db_->Prepare("INSERT INTO set_aside(store, key, value, reason) VALUES(NULL, 'k', 1, 'r')").Run());
    later = records_.Save("Level1", {{"curLevel", 2}});
    EXPECT_FALSE(action.Commit());
  }
  EXPECT_FALSE(later);
  EXPECT_EQ(prefs_.GetInt("Money", 0), 500);
  EXPECT_FALSE(records_.Has("Level1"));
  EXPECT_FALSE(db_->IsKeepingProgress());
  ASSERT_EQ(Log::Recent().size(), 1u);
  EXPECT_NE(Log::Recent()[0].find("progress of this run is not being kept"), std::string::npos) << Log::Recent()[0];
  {
    StoreTransaction again(db_.get());
    // Fails again in a new transaction; the log must still hold the single line from before.
    EXPECT_FALSE(db_->Prepare("INSERT INTO set_aside VALUES(NULL, NULL, 'k', 1, 'r')").Run());
  }
  EXPECT_EQ(Log::Recent().size(), 1u) << "told once";
}

TEST_F(StoreTransactionTest, WithoutASaveItDoesNothing) {
  StoreTransaction none(nullptr);
  none.Abandon();
  EXPECT_TRUE(none.Commit());
}

// The process killed inside an action: the next start finds the save as it was before it.
TEST_F(StoreTransactionTest, AKillInsideAnActionLeavesTheStateBeforeIt) {
  prefs_.SetInt("Money", 500);
  db_.reset();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto db = std::make_shared<Database>(SaveFile());
    PreferenceStore prefs(db);
    RecordStore records(db);
    StoreTransaction action(db.get());
    const bool ok = prefs.SetInt("Money", 100) && records.Save("Level1", {{"curLevel", 1}});
    if (!ok) _exit(1);
    // SIGKILL cannot be caught and runs no destructors, so the transaction gets neither a commit
    // nor a rollback from the child. The exit codes 1 and 2 are not signals, so the parent's
    // WIFSIGNALED check tells a failed write or a missed kill from the intended death.
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto db = std::make_shared<Database>(SaveFile());
  EXPECT_EQ(PreferenceStore(db).GetInt("Money", -1), 500);
  EXPECT_FALSE(RecordStore(db).Has("Level1"));
  EXPECT_EQ(db->GetSetAsidePath(), std::filesystem::path());
}

}  // namespace
}  // namespace dy
