#include "platform/store/SaveFileVfs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "platform/store/StoreTestDir.h"
#include "platform/store/StoreTransaction.h"

namespace dy {
namespace {

class SaveFileVfsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override {
    SaveFileVfs::FailFromWrite(0);
    SaveFileVfs::KillAtWrite(0);
    Log::SetQuiet(false);
  }
  std::filesystem::path SaveFile() const { return dir_ / "save.db"; }

  testing::StoreTestDir dir_;
};

TEST_F(SaveFileVfsTest, EveryDiskWriteOfTheSaveIsCounted) {
  auto db = std::make_shared<Database>(SaveFile());
  PreferenceStore prefs(db);
  const auto before = SaveFileVfs::WriteCount();
  prefs.SetInt("Money", 1);
  const auto one = SaveFileVfs::WriteCount() - before;
  EXPECT_GT(one, 0);
  prefs.GetInt("Money", 0);
  EXPECT_EQ(SaveFileVfs::WriteCount() - before, one) << "reads write nothing";
  {
    StoreTransaction action(db.get());
    prefs.SetInt("Money", 2);
    prefs.SetInt("Diamond", 2);
    EXPECT_EQ(SaveFileVfs::WriteCount() - before, one) << "an open transaction has not written yet";
  }
  EXPECT_GT(SaveFileVfs::WriteCount() - before, one);
}

// A full disk in the middle of play: the file keeps what was committed before, whole; the run goes
// on in memory (what it writes it reads back, as after a sail); one line says so, and the save
// says progress is not being kept.
TEST_F(SaveFileVfsTest, AFailedDiskWriteLeavesTheFileWholeAndTheRunGoesOnInMemory) {
  {
    auto db = std::make_shared<Database>(SaveFile());
    PreferenceStore prefs(db);
    RecordStore records(db);
    prefs.SetInt("Money", 500);
    records.Save("Level1", {{"curLevel", 1}});
    ASSERT_TRUE(db->IsKeepingProgress());
    Log::ClearRecent();

    SaveFileVfs::FailFromWrite(SaveFileVfs::WriteCount() + 2);  // the second write of the next commit
    {
      StoreTransaction purchase(db.get());
      EXPECT_TRUE(prefs.SetInt("Money", 150));
      EXPECT_TRUE(records.Save("Level1", {{"curLevel", 2}, {"pad", std::string(20000, 'x')}}));
    }
    EXPECT_FALSE(db->IsKeepingProgress());
    EXPECT_EQ(prefs.GetInt("Money", 0), 150);
    EXPECT_EQ((*records.Load("Level1"))["curLevel"], 2);
    EXPECT_TRUE(prefs.SetInt("LevelName", 2));
    EXPECT_EQ(prefs.GetInt("LevelName", 0), 2);
    ASSERT_EQ(Log::Recent().size(), 1u);
    EXPECT_NE(Log::Recent()[0].find("the disk is full"), std::string::npos) << Log::Recent()[0];
    EXPECT_NE(Log::Recent()[0].find("not being kept"), std::string::npos) << Log::Recent()[0];
  }
  SaveFileVfs::FailFromWrite(0);
  Log::ClearRecent();
  auto db = std::make_shared<Database>(SaveFile());
  EXPECT_EQ(db->GetSetAsidePath(), std::filesystem::path()) << "the file is whole";
  EXPECT_TRUE(db->IsKeepingProgress());
  EXPECT_EQ(PreferenceStore(db).GetInt("Money", 0), 500);
  EXPECT_EQ((*RecordStore(db).Load("Level1"))["curLevel"], 1);
  EXPECT_FALSE(PreferenceStore(db).HasKey("LevelName"));
  EXPECT_TRUE(Log::Recent().empty());
}

// The kill test's hook: the process dies just before the chosen write, and the file it leaves
// opens with what was committed before.
TEST_F(SaveFileVfsTest, TheProcessCanBeKilledJustBeforeAChosenWrite) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto db = std::make_shared<Database>(SaveFile());
    PreferenceStore prefs(db);
    prefs.SetInt("Money", 500);
    SaveFileVfs::KillAtWrite(SaveFileVfs::WriteCount() + 2);
    prefs.SetInt("Money", 100);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  auto db = std::make_shared<Database>(SaveFile());
  EXPECT_EQ(db->GetSetAsidePath(), std::filesystem::path());
  EXPECT_EQ(PreferenceStore(db).GetInt("Money", 0), 500);
}

}  // namespace
}  // namespace dy
