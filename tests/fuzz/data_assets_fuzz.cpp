// The balance data: the first byte picks the asset, the rest is its file. What loads must write
// back as a record and read back the same, as the game's saves do with copies of it.
#include <string>
#include <vector>

#include "fleet/SpaceshipData.h"
#include "fuzz/FuzzSupport.h"
#include "platform/log/Log.h"
#include "platform/store/RecordWriter.h"
#include "rewards/MissionInfo.h"
#include "rewards/SignInReward.h"
#include "station/BuildData.h"
#include "station/DataAssets.h"
#include "station/IconData.h"

namespace {

template <class T>
void LoadAndRoundTrip(const std::string& name, std::string_view file) {
  dy::fuzz::Scratch::Clear();
  dy::fuzz::Scratch::Write(name + ".json", file);
  const dy::DataAssets assets(dy::fuzz::Scratch::Dir());
  const std::optional<T> loaded = assets.Load<T>(name);
  // Asked again, the asset is the same (parsed once, handed out as copies).
  const std::optional<T> again = assets.Load<T>(name);
  DY_FUZZ_CHECK(loaded.has_value() == again.has_value() && (!loaded || *loaded == *again), name);
  if (!loaded) return;
  const std::string text = dy::RecordWriter::Write(*loaded);
  DY_FUZZ_CHECK(!text.empty(), "JSON texts are UTF-8, so the record can be written");
  const nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
  DY_FUZZ_CHECK(!back.is_discarded(), text);
  DY_FUZZ_CHECK(back == nlohmann::json(*loaded), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  dy::Log::SetQuiet(true);
  const std::string_view file = dy::fuzz::Text(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
      LoadAndRoundTrip<dy::BuildData>(dy::DataAssets::LevelName(1), file);
      break;
    case 1:
      LoadAndRoundTrip<dy::SpaceshipData>("SpaceshipData", file);
      break;
    case 2:
      LoadAndRoundTrip<dy::IconData>("IconData", file);
      break;
    case 3:
      LoadAndRoundTrip<std::vector<dy::MissionInfo>>("Missions", file);
      break;
    default:
      LoadAndRoundTrip<std::vector<dy::SignInReward>>("SevenDayRewards", file);
      break;
  }
  dy::Log::ClearRecent();
  return 0;
}
