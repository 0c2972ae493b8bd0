#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/autoplay/PlayerView.h"

namespace dy {

class Gestures;
class Node;
class Session;

// Who plays: an attentive player takes everything the game offers, a casual one taps a few times
// a minute and ignores ads, an idle one opens the game a few times a day for a few minutes.
enum class AutoplayStyle { Attentive, Casual, Idle };

const char* AutoplayStyleName(AutoplayStyle style);
std::optional<AutoplayStyle> AutoplayStyleFromName(const std::string& name);

struct AutoplaySettings {
  AutoplayStyle style = AutoplayStyle::Attentive;
  std::uint64_t seed = 1;
  // Seconds of the player's time (played, and away for the idle player) after which the run ends.
  double limit = 24.0 * 3600.0;
  // Plays on after the last level is complete (a long run that looks at the game, not at the
  // player's progress).
  bool keepPlaying = false;
};

// A player made of code: it looks at the screen (PlayerView), decides as a player would, and acts
// only through taps and drags at screen positions (Gestures), the same path a script's input
// takes. It never calls into the game's logic nor writes its state. The same seed, style and
// start give the same run.
class Autoplay {
 public:
  Autoplay(Session& session, Gestures& fingers, AutoplaySettings settings);

  // Called after every look with the player's time so far and what the screen showed.
  std::function<void(double seconds, const PlayerView& view)> onLook;
  // Called at every action with the player's time and its name ("buy", "tap Meteorite", ...).
  std::function<void(double seconds, const std::string& action)> onAction;
  // Asked between looks; true ends the run (a closed window).
  std::function<bool()> stopRequested;

  // Plays until the last level is complete, the limit is reached or a stop is requested.
  void Run() { RunUntil(settings_.limit); }
  // The same, ending at `seconds` of the player's time if that comes before the limit; a later
  // call plays on from there.
  void RunUntil(double seconds);

  // The player's time so far: frames played, plus time away between the idle player's visits.
  double Seconds() const;
  // Whether the last level has been seen complete.
  bool Finished() const { return completeNoted_; }
  // What the run did: style, time, taps, drags, restarts, whether it finished, actions by name.
  nlohmann::json Summary() const;

 private:
  // One look and at most one action; returns the seconds to wait before the next look.
  double Step();
  bool HandleAd(const PlayerView& view);
  bool HandlePages(const PlayerView& view);
  bool HandleStation(const PlayerView& view);
  bool HandleField(const PlayerView& view);
  void NoteProgress(const PlayerView& view);
  void Leave();

  bool TapElement(const PlayerView& view, const char* suffix, const std::string& action);
  bool TapSeen(const PlayerView& view, const SeenElement& element, const std::string& action);
  void TapWorld(glm::vec2 at, const std::string& action);
  void Drag(glm::vec2 from, glm::vec2 to, double seconds, const std::string& action);
  void Record(const std::string& action);

  double Uniform(double lo, double hi);
  bool Chance(double p) { return Uniform(0.0, 1.0) < p; }
  bool TakesAds() const { return settings_.style == AutoplayStyle::Attentive; }

  Session& session_;
  Gestures& fingers_;
  AutoplaySettings settings_;
  std::mt19937_64 random_;
  double away_ = 0.0;
  // Idle: when the current visit ends.
  double visitEnds_ = 0.0;
  // Attentive: the next moment a drift object is worth a tap, and the next look around.
  double nextFieldTap_ = 0.0;
  double nextLookAround_ = 0.0;
  // Drift objects tapped lately (a flashing one is already on a ship's list).
  std::vector<std::pair<const Node*, double>> tapped_;
  // The level the sail was pressed on, and since when the level has shown complete without one.
  std::string sailedFrom_;
  // The day the calendar was last looked at.
  std::string dailyLookedOn_;
  double completeSince_ = -1.0;
  bool finished_ = false;
  bool completeNoted_ = false;
  long long taps_ = 0;
  long long drags_ = 0;
  long long restarts_ = 0;
  std::map<std::string, long long> actions_;
};

}  // namespace dy
