#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/random/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace dy {

class Routines;
class Tweens;
class Input;
class Physics;
class UiSystem;
class Window;
class Graphics;
class Audio;
class Calendar;
class Database;
class PreferenceStore;
class RecordStore;
class Localization;
class Device;
class PublisherKit;
class PrefabLibrary;
class AdService;

// Holds every facility of the engine layer and runs one frame per Tick. Facilities are held by
// shared_ptr so that this header needs only their names: a test builds an App with just the
// facilities it exercises, without linking the rest. Components reach it through their scene
// (Component::GetApp). A facility that a run does not have (no window in the
// headless host, no sound device) is null, and the frame skips its step.
class App {
 public:
  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // One frame of `realSeconds` real time, in this fixed order:
  //   input -> ad service (its own work, then the notifications it handed to the main thread)
  //   -> UI events (clicks, then taps on 3-D nodes) -> updates -> routines -> tweens
  //   -> trigger checks -> late updates -> deferred destroys -> scene switch -> render
  //   -> end-of-frame routines -> frame-end steps
  // All of it is one transaction of the save: its writes are committed together at the end.
  void Tick(float realSeconds);

  // Steps run at the very end of every frame, in the order added: where a part commits in one go
  // what the frame changed. The id removes the step again; a step may remove itself or others.
  int AddFrameEndStep(std::function<void()> step);
  void RemoveFrameEndStep(int id);

  // The drawable size in pixels; the window keeps it current, the headless host fixes it.
  glm::ivec2 screenSize{540, 960};
  // Off while the window is minimised or hidden: the frame runs, nothing is drawn.
  bool renderEnabled = true;
  Time time;
  Random random;

  std::shared_ptr<Routines> routines;
  std::shared_ptr<Tweens> tweens;
  std::shared_ptr<Input> input;
  std::shared_ptr<Physics> physics;
  std::shared_ptr<UiSystem> ui;
  std::shared_ptr<Calendar> calendar;
  std::shared_ptr<Localization> i18n;
  std::shared_ptr<Device> device;
  std::shared_ptr<PublisherKit> publisher;
  // Present when the run draws (a window, or a hidden one for screenshots).
  std::shared_ptr<Window> window;
  std::shared_ptr<Graphics> graphics;
  // Present always; records instead of playing when there is no sound device.
  std::shared_ptr<Audio> audio;
  // The player's save database and the two stores in it; absent until opened.
  std::shared_ptr<Database> database;
  std::shared_ptr<PreferenceStore> prefs;
  std::shared_ptr<RecordStore> records;
  // The game's templates (assets/prefabs), read once at start.
  std::shared_ptr<PrefabLibrary> prefabs;
  // The advertising service; its notifications reach the game in the frame's ad step.
  std::shared_ptr<AdService> ads;

 private:
  struct FrameEndStep {
    int id;
    std::function<void()> step;
  };
  std::vector<FrameEndStep> frameEndSteps_;
  int nextFrameEndId_ = 1;

 public:
  // Last, so that it is torn down first: components leaving the scene still reach the facilities
  // (and the frame-end steps, declared before it).
  SceneManager scenes{this};

 private:
  // Hands the pointer to the UI, then a tap that missed the UI to the 3-D node under it.
  void DispatchPointer();
  void RunFrameEndSteps();
  glm::vec2 lastPointer_{0.0f};
};

}  // namespace dy
