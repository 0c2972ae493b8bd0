#pragma once

#include <cstdint>

namespace dy {

// The three switches of the settings page.
enum class SettingItem : std::int32_t { Music = 0, Sound = 1, Vibrate = 2 };

}  // namespace dy
