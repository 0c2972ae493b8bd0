#pragma once

#include <functional>

namespace dy {

class App;

// When the station record is saved for wear alone: at the end of a frame, at most once a second
// (sixteen buildings wearing out of step would otherwise save sixteen times a second) and not in
// a frame that saved it already, so a kill loses at most that second of wear.
class WearSaver {
 public:
  WearSaver() = default;
  // A copy starts without the frame-end step: only the original was started.
  WearSaver(const WearSaver& other);
  WearSaver& operator=(const WearSaver&) = delete;
  ~WearSaver() { Stop(); }

  // From now on, the end of every frame of `app` runs `save` when noted wear is due. A second
  // start while started is ignored.
  void Start(App& app, std::function<void()> save);
  // Wear still pending is dropped.
  void Stop();
  void Note() { pending_ = true; }
  // The whole record went out: any wear noted so far with it.
  void Saved(const App& app);

 private:
  bool Due() const;

  App* app_ = nullptr;
  int stepId_ = 0;
  bool pending_ = false;
  double lastSavedAt_ = -1.0e9;  // real seconds of the app's clock
  long long lastSavedFrame_ = -1;
};

}  // namespace dy
