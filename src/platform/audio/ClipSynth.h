#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dy {

// The names of the clips the game synthesises at start-up, one per sound it plays.
namespace ClipNames {
inline constexpr std::string_view kBackground = "background";  // calm music, loops
inline constexpr std::string_view kCheck = "check";            // the common button click
inline constexpr std::string_view kCheck2 = "check2";          // opening the quick-build panel
inline constexpr std::string_view kLotReward = "lotReward";    // the start of a reward's flying coins
inline constexpr std::string_view kSignIn = "signIn";          // taking a sign-in reward
inline constexpr std::string_view kMoney = "money";            // a coin landing
inline constexpr std::string_view kDrift = "drift";            // tapping a meteorite
inline constexpr std::string_view kBuildMove = "buildMove";    // a ship carrying a building, loops
inline constexpr std::string_view kBuildDone = "buildDone";    // a building set in place
inline constexpr std::string_view kBuildFix = "buildFix";      // a ship repairing, loops
inline constexpr std::string_view kInhale = "inhale";          // a ship pulling in a drift object
}  // namespace ClipNames

// Makes the game's sounds from oscillators, noise and envelopes, so the game ships no audio
// files. The result depends only on the sample rate: the same call always gives the same samples.
class ClipSynth {
 public:
  struct Design {
    std::string_view name;
    // Made to repeat without a click where the end meets the start.
    bool loops;
    AudioClip (*make)(int sampleRate);
  };

  static std::span<const Design> Designs();
  // Every clip of Designs(), in that order.
  static std::vector<ClipPtr> GameClips(int sampleRate = 44100);
  // One clip by name; an empty clip with that name when the name is unknown.
  static AudioClip Make(std::string_view name, int sampleRate = 44100);
};

}  // namespace dy
