#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

// Holds every facility of the engine layer and runs one frame per Tick. Components reach it
// through their scene (Component::GetApp). A facility that a run does not have (no window in the
// headless host, no sound device) is null, and the frame skips its step.
class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // One frame of `realSeconds` real time, in this fixed order:
  //   input -> UI events (clicks, then taps on 3-D nodes) -> updates -> routines -> tweens
  //   -> trigger checks -> late updates -> deferred destroys -> scene switch -> render
  //   -> end-of-frame routines
  void Tick(float realSeconds);

  Time time;
  Random random;
  SceneManager scenes{this};

  std::unique_ptr<Routines> routines;
  std::unique_ptr<Tweens> tweens;
  std::unique_ptr<Input> input;
  std::unique_ptr<Physics> physics;
  std::unique_ptr<UiSystem> ui;
  std::unique_ptr<Calendar> calendar;
  std::unique_ptr<Localization> i18n;
  std::unique_ptr<Device> device;
  // Present when the run draws (a window, or a hidden one for screenshots).
  std::unique_ptr<Window> window;
  std::unique_ptr<Graphics> graphics;
  // Present always; records instead of playing when there is no sound device.
  std::unique_ptr<Audio> audio;
  // The player's save database and the two stores in it; absent until opened.
  std::unique_ptr<Database> database;
  std::unique_ptr<PreferenceStore> prefs;
  std::unique_ptr<RecordStore> records;
};

}  // namespace dy
