#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dy::test {

// Sounds of the game's recipes (assets/audio/sounds.json) the tests play, by what they are like.
namespace clips {
inline constexpr std::string_view kBackground = "background";  // long, loops
inline constexpr std::string_view kCheck = "check";            // a short click
inline constexpr std::string_view kCheck2 = "check2";
inline constexpr std::string_view kSignIn = "signIn";        // a bell, 1.5 s
inline constexpr std::string_view kMoney = "money";          // 0.5 s
inline constexpr std::string_view kDrift = "drift";          // a ping, 0.35 s
inline constexpr std::string_view kBuildMove = "buildMove";  // a hum, loops every 2 s
inline constexpr std::string_view kBuildFix = "buildFix";    // loops every 1.2 s
inline constexpr std::string_view kInhale = "inhale";
}  // namespace clips

// The game's clips, made once for the whole test program.
const std::vector<ClipPtr>& GameClips();
ClipPtr Clip(std::string_view name);

// Root mean square of samples, as a fraction of full scale.
double Rms(std::span<const int16_t> samples);

}  // namespace dy::test
