#pragma once

#include "platform/store/RecordWriter.h"

namespace dy {

// The player's switches, kept as JSON under "Settings". Nothing in the game reads `vibrate`: it
// is only stored and shown.
struct SettingsData {
  bool music = true;
  bool sound = true;
  bool vibrate = true;
};
DY_RECORD(SettingsData, music, sound, vibrate)

}  // namespace dy
