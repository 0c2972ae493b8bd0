// The preference store as the game finds it: any values of any SQLite type under the game's keys
// (or any key), read the way the boot scene reads the wallet and progress, then listed the way
// the state dump lists them.
//
// The input is a list of entries: a key byte (one of the game's keys, or a key of the entry's own
// bytes), a type byte (integer, real, text, blob or null), a length byte and that many bytes.
#include <cstring>
#include <memory>
#include <string>

#include "core/Data.h"
#include "core/LocalData.h"
#include "core/SaveTable.h"
#include "fuzz/FuzzSupport.h"
#include "platform/log/Log.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "rewards/MissionContent.h"
#include "rewards/SignInContent.h"

namespace {

constexpr std::string_view kKeys[] = {
    dy::Data::Money,      dy::Data::Diamond, dy::Data::LevelName,   dy::Data::GameInit, dy::Data::CurrentTime,
    dy::Data::SignInTime, dy::Data::SignIn,  dy::Data::MissionData, dy::Data::Settings, dy::Data::LanguageData};

std::int64_t Int64Of(std::string_view bytes) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes.data(), std::min(bytes.size(), sizeof value));
  return static_cast<std::int64_t>(value);
}

void Store(dy::Database& db, std::string_view key, std::uint8_t type, std::string_view bytes) {
  dy::Statement insert = db.Prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
  insert.Bind(1, key);
  switch (type % 5) {
    case 0:
      insert.Bind(2, Int64Of(bytes));
      break;
    case 1: {
      // A real number written as text: "1e999" makes infinity, as a damaged save might hold.
      dy::Statement real = db.Prepare("INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, CAST(?2 AS REAL))");
      real.Bind(1, key).Bind(2, bytes);
      DY_FUZZ_CHECK(real.Run(), "stored");
      return;
    }
    case 2:
      insert.Bind(2, bytes);
      break;
    case 3:
      insert.BindBlob(2, bytes);
      break;
    default:
      break;  // NULL
  }
  DY_FUZZ_CHECK(insert.Run(), "stored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  dy::Log::SetQuiet(true);
  static auto* db =
      new std::shared_ptr<dy::Database>(std::make_shared<dy::Database>(dy::fuzz::Scratch::Dir() / "save.db"));
  std::string_view input = dy::fuzz::Text(data, size);
  while (input.size() >= 3) {
    const auto keyByte = static_cast<std::uint8_t>(input[0]);
    const auto type = static_cast<std::uint8_t>(input[1]);
    const std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(input[2]), input.size() - 3);
    const std::string_view bytes = input.substr(3, length);
    input.remove_prefix(3 + length);
    const std::string_view key = keyByte < std::size(kKeys) ? kKeys[keyByte] : bytes;
    Store(**db, key, type, bytes);
  }

  dy::PreferenceStore prefs(*db);
  dy::Time clock;
  dy::LocalData::Reset();
  dy::LocalData::Bind(&prefs, &clock);
  dy::LocalData::GameInit();
  dy::LocalData::GetMoney();
  dy::LocalData::GetDiamond();
  (void)dy::LoadPrefRecord(prefs, dy::Data::MissionData, dy::MissionContent{});
  (void)dy::LoadPrefRecord(prefs, dy::Data::SignInTime, dy::SignInContent{});
  // What was read stays as read: a second visit of the boot scene reads the same.
  const nlohmann::json state = dy::LocalData::DumpState();
  dy::LocalData::GameInit();
  DY_FUZZ_CHECK(dy::LocalData::DumpState() == state, state.dump());
  dy::LocalData::HandleMoney(1000);
  dy::LocalData::HandleMoney(-2000);
  dy::LocalData::HandleDiamond(-5);
  dy::LocalData::SetLevelName();
  dy::LocalData::Bind(nullptr, nullptr);

  // The dump's view of the store: every key and value must be writable as JSON.
  nlohmann::json listed = nlohmann::json::array();
  for (const auto& e : prefs.Entries()) listed.push_back({e.key, static_cast<int>(e.kind), e.intValue, e.text});
  for (const auto& e : prefs.SetAsideEntries()) listed.push_back({e.key, e.value, e.reason});
  (void)listed.dump();

  DY_FUZZ_CHECK((*db)->Execute("DELETE FROM prefs; DELETE FROM set_aside;"), "cleared");
  dy::Log::ClearRecent();
  return 0;
}
