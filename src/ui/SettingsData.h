#pragma once

#include "platform/store/RecordWriter.h"

namespace dy {

// The player's switches, kept as JSON under "Settings". `vibrate` lets a landing coin vibrate
// the device (SettingsManager::Vibrate).
struct SettingsData {
  bool music = true;
  bool sound = true;
  bool vibrate = true;
};
DY_RECORD(SettingsData, music, sound, vibrate)

}  // namespace dy
