// Saved records: the first byte picks the record (a level's station, the fleet, today's missions,
// the sign-in calendar) and how it is stored; the rest is the stored text. It is read as the game
// reads it, over the defaults the game has; whatever was mended is written back, so reading again
// must give the same record and set nothing more aside.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Data.h"
#include "core/SaveTable.h"
#include "fleet/SpaceshipData.h"
#include "fuzz/FuzzSupport.h"
#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "rewards/MissionContent.h"
#include "rewards/SignInContent.h"
#include "station/BuildData.h"
#include "station/DataAssets.h"

namespace {

constexpr int kLevels = 5;

struct Save {
  std::shared_ptr<dy::Database> db = std::make_shared<dy::Database>(dy::fuzz::Scratch::Dir() / "save.db");
  std::vector<dy::BuildData> levels;
  dy::SpaceshipData ships;

  Save() {
    const dy::DataAssets assets;
    for (int n = 1; n <= kLevels; ++n) levels.push_back(assets.LoadLevel(n).value_or(dy::BuildData{}));
    ships = assets.Load<dy::SpaceshipData>("SpaceshipData").value_or(dy::SpaceshipData{});
  }

  // `table` is "prefs(key, value)" or "records(key, body)".
  void Store(std::string_view table, std::string_view key, std::string_view bytes, bool asBlob) {
    const std::string sql = "INSERT OR REPLACE INTO " + std::string(table) + " VALUES(?1, ?2)";
    dy::Statement insert = db->Prepare(sql);
    insert.Bind(1, key);
    if (asBlob) {
      insert.BindBlob(2, bytes);
    } else {
      insert.Bind(2, bytes);
    }
    DY_FUZZ_CHECK(insert.Run(), "stored");
  }

  void Clear() {
    DY_FUZZ_CHECK(db->Execute("DELETE FROM prefs; DELETE FROM records; DELETE FROM set_aside;"), "cleared");
  }
};

std::size_t SetAsideCount(dy::Database& db) {
  dy::Statement count = db.Prepare("SELECT count(*) FROM set_aside");
  return count.Step() ? static_cast<std::size_t>(count.ColumnInt(0)) : 0;
}

// A record read is one the game can save, and what it saves is what the next run reads.
template <class T>
void ExpectSavedAsRead(const T& record, const T& defaults) {
  std::string text;
  DY_FUZZ_CHECK(dy::WriteRecordText(text, record), "writable");
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  DY_FUZZ_CHECK(!parsed.is_discarded(), text);
  std::vector<std::string> problems;
  const T next = dy::ReadOver(parsed, defaults, problems);
  DY_FUZZ_CHECK(problems.empty(), dy::DescribeProblems(problems));
  DY_FUZZ_CHECK(next == record, text);
}

// Where a record is kept: a row of the records table, or a preference holding a record.
struct InRecords {
  using Store = dy::RecordStore;
  static constexpr std::string_view kTable = "records(key, body)";
  template <class T>
  static T Load(Store& store, std::string_view key, const T& defaults) {
    return dy::LoadRecord(store, key, defaults);
  }
  // The save's listing shows every record, readable or not.
  static void List(Store& store) {
    for (const auto& entry : store.Entries())
      (void)nlohmann::json(entry.record.value_or(nlohmann::json(entry.unreadable))).dump();
  }
};

struct InPrefs {
  using Store = dy::PreferenceStore;
  static constexpr std::string_view kTable = "prefs(key, value)";
  template <class T>
  static T Load(Store& store, std::string_view key, const T& defaults) {
    return dy::LoadPrefRecord(store, key, defaults);
  }
  static void List(Store& /*store*/) {}
};

template <class Where, class T>
void CheckRecord(Save& save, std::string_view key, std::string_view bytes, bool asBlob, const T& defaults) {
  save.Store(Where::kTable, key, bytes, asBlob);
  typename Where::Store store(save.db);
  const T first = Where::Load(store, key, defaults);
  const std::size_t asideAfterFirst = SetAsideCount(*save.db);
  const T second = Where::Load(store, key, defaults);
  DY_FUZZ_CHECK(second == first, "the mended record reads back as it was mended");
  DY_FUZZ_CHECK(SetAsideCount(*save.db) == asideAfterFirst, "the mended record needs no more mending");
  ExpectSavedAsRead(first, defaults);
  Where::List(store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  dy::Log::SetQuiet(true);
  static Save* save = new Save();  // one save file for the whole run, emptied after each input
  const std::string_view bytes = dy::fuzz::Text(data + 1, size - 1);
  const bool asBlob = (data[0] & 0x80) != 0;
  const int level = (data[0] >> 2) % kLevels;
  switch (data[0] & 3) {
    case 0:
      CheckRecord<InRecords>(*save, dy::DataAssets::LevelName(level + 1), bytes, asBlob,
                             save->levels[static_cast<std::size_t>(level)]);
      break;
    case 1:
      CheckRecord<InRecords>(*save, dy::Data::Spaceship, bytes, asBlob, save->ships);
      break;
    case 2:
      CheckRecord<InPrefs>(*save, dy::Data::MissionData, bytes, asBlob, dy::MissionContent{});
      break;
    default:
      CheckRecord<InPrefs>(*save, dy::Data::SignInTime, bytes, asBlob, dy::SignInContent{});
      break;
  }
  save->Clear();
  dy::Log::ClearRecent();
  return 0;
}
