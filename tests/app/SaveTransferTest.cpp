/*
 * Moves saves between data folders through an exported file and checks what is on disk afterwards.
 * A good file replaces the target's save and keeps the old one beside it; a bad or absent file
 * fails and changes nothing. Money is written and read through a Database opened for that one
 * call, so the fixture holds no connection while ExportSave or ImportSave runs. Players are simply
 * folder names under one temporary root.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/SaveTransfer.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"

namespace dy {
namespace {

namespace fs = std::filesystem;

// Two players' data folders and a folder for the files between them.
class SaveTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("dy-save-transfer-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "files");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Dir(const std::string& player) const { return root_ / player; }
  fs::path File(const std::string& name) const { return root_ / "files" / name; }

  void SetMoney(const std::string& player, int money) {
    auto db = std::make_shared<Database>(SaveFilePath(Dir(player)));
    ASSERT_TRUE(PreferenceStore(db).SetInt("money", money));
  }
  int Money(const std::string& player) {
    auto db = std::make_shared<Database>(SaveFilePath(Dir(player)));
    // The -1 tells a missing key from the amounts stored here, which are all positive.
    return PreferenceStore(db).GetInt("money", -1);
  }
  static std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
};

TEST_F(SaveTransferTest, AnExportedSaveImportsIntoAnotherFolderAndKeepsTheSaveItReplaces) {
  SetMoney("a", 1234);
  SetMoney("b", 7);
  std::string error;
  ASSERT_TRUE(ExportSave(Dir("a"), File("save.db"), error)) << error;
  ASSERT_TRUE(ImportSave(Dir("b"), File("save.db"), error)) << error;
  EXPECT_EQ(Money("b"), 1234);
  EXPECT_TRUE(fs::exists(Dir("b") / "save.db.before-import"));
  EXPECT_FALSE(fs::exists(Dir("b") / "save.db.importing"));
  // The exported file is the player's: untouched by the import.
  EXPECT_EQ(Money("a"), 1234);
}

// What an import must refuse, each leaving the current save exactly as it was.
TEST_F(SaveTransferTest, AFileThatIsNoSaveIsRefusedAndTheSaveStays) {
  // The third content starts with a full 16-byte SQLite header, its final NUL kept by the explicit
  // length, and then holds 100 junk bytes. A check of the header alone would let it through.
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"text", "not a save at all"},
      {"empty", ""},
      {"cut short", std::string("SQLite format 3\0", 16) + std::string(100, '\x01')},
  };
  SetMoney("b", 55);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Bytes(SaveFilePath(Dir("b")));
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the import reads them.
    std::ofstream(File("bad.db"), std::ios::binary) << c.content;
    std::string error;
    EXPECT_FALSE(ImportSave(Dir("b"), File("bad.db"), error));
    EXPECT_NE(error.find("not a readable save"), std::string::npos) << error;
    EXPECT_EQ(Bytes(SaveFilePath(Dir("b"))), before);
    EXPECT_EQ(Bytes(File("bad.db")), c.content);
    // Names that merely begin with save.db are allowed, so a database's own side files pass;
    // leftovers of an import or a save set aside as broken do not.
    for (const auto& entry : fs::directory_iterator(Dir("b"))) {
      const std::string name = entry.path().filename().string();
      EXPECT_EQ(name.rfind("save.db", 0), 0u) << name;
      EXPECT_EQ(name.find("import"), std::string::npos) << name;
      EXPECT_EQ(name.find("broken"), std::string::npos) << name;
    }
  }
  EXPECT_EQ(Money("b"), 55);
}

TEST_F(SaveTransferTest, ExportWithoutASaveOrImportOfAMissingFileFails) {
  std::string error;
  EXPECT_FALSE(ExportSave(Dir("nobody"), File("out.db"), error));
  EXPECT_NE(error.find("no save"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(File("out.db")));
  EXPECT_FALSE(ImportSave(Dir("nobody"), File("missing.db"), error));
  // A failed import must not leave a new save behind where there was none.
  EXPECT_FALSE(fs::exists(SaveFilePath(Dir("nobody"))));
}

}  // namespace
}  // namespace dy
