#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "core/MoneyLedger.h"
#include "platform/app/App.h"
#include "platform/audio/AudioClip.h"
#include "platform/calendar/DateTime.h"
#include "platform/ui/Sprite.h"

namespace dy {

class Window;
class Camera;
class Node;
class PrefabLibrary;
class StartupWork;

// One run of the game on one data directory: builds the app with the facilities the run has,
// opens the save, boots the first scene, and can end the app as if killed and start it again.
class Session {
 public:
  // `window` is the run's window (null for a headless run without a screenshot); it outlives
  // every app the session starts, so a restart keeps the same window and GL context. `work` is the
  // start-up work begun early (StartupWork::Begin); without it the session begins it at Start.
  Session(Options options, std::filesystem::path dataDir, DateTime startUtc, Window* window,
          std::shared_ptr<StartupWork> work = nullptr);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Builds the app and loads the boot scene; the first frame runs on the next Tick.
  void Start();
  // Ends the app with nothing stored beyond what already is: the stores are let go before the
  // scenes are torn down, so no teardown step can write.
  void Kill();
  void Restart();

  App& GetApp() { return *app_; }
  // The run's money and progress record: one for the session, restarts included.
  const MoneyLedger& Ledger() const { return ledger_; }

  // The world the game runs in, as a headless script sets it: the device's network and the
  // local ad network's fill, load latency and rewarded length. Each value set holds for this app
  // and every app a restart makes; unset ones stay as the settings file says. False when an ad
  // value was given but the app's ad service is not the local network.
  struct World {
    std::optional<bool> networkReachable;
    std::optional<bool> adFill;
    std::optional<float> adLatency;
    std::optional<float> adLength;
  };
  bool SetWorld(const World& change);
  void Tick(float realSeconds);
  // Moves the host's UTC clock by `seconds` (either way); false when the clock is the system's.
  bool MoveClock(double seconds);
  // Whether frames are drawn (with a window); kept across restarts. The game runs the same
  // either way: nothing it does depends on a frame having been drawn.
  void SetDrawing(bool drawing);

  // The active node at `path` in the loaded scenes (the active scene first), or null.
  Node* FindActiveNode(const std::string& path);
  // Where the node shows on screen, pixels from the bottom-left.
  std::optional<glm::vec2> ScreenPositionOf(const Node& node);
  // The same through a main camera already found (none: 3-D nodes are not on the screen).
  std::optional<glm::vec2> ScreenPositionOf(const Node& node, const Camera* camera);
  nlohmann::json Dump();
  // With --audio-out: writes what the loopback mix heard since the session began, restarts
  // included; false when it cannot be written.
  bool WriteAudioOut() const;

 private:
  void AttachFacilities(App& app);
  void AttachAds(App& app);
  void ApplyWorld(App& app);

  Options options_;
  std::filesystem::path dataDir_;
  DateTime startUtc_;
  Window* window_;
  std::shared_ptr<StartupWork> work_;
  std::vector<ClipPtr> clips_;
  // The --audio-out mix so far (stereo), and the part of a sample frame each tick leaves over.
  std::vector<int16_t> heard_;
  double heardCarry_ = 0.0;
  std::optional<SpriteRegistry> sprites_;
  std::shared_ptr<PrefabLibrary> prefabs_;
  std::unique_ptr<App> app_;
  // The UTC clock carries over a restart: the app is new, the world's time is not.
  std::optional<DateTime> clockAtKill_;
  bool drawing_ = true;
  World world_;
  MoneyLedger ledger_;
};

// The state dump of an app: scene, frames, time scale, clock, the player's values, the stores and
// every node of the loaded scenes.
nlohmann::json DumpApp(App& app, const std::function<std::optional<glm::vec2>(const Node&)>& locate);

}  // namespace dy
