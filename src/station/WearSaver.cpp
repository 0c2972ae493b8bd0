#include "station/WearSaver.h"

#include <utility>

#include "platform/app/App.h"

namespace dy {

WearSaver::WearSaver(const WearSaver& other)
    : pending_(other.pending_), lastSavedAt_(other.lastSavedAt_), lastSavedFrame_(other.lastSavedFrame_) {}

void WearSaver::Start(App& app, std::function<void()> save) {
  if (app_ != nullptr) return;
  app_ = &app;
  stepId_ = app.AddFrameEndStep([this, save = std::move(save)] {
    if (Due()) save();
  });
}

void WearSaver::Stop() {
  if (app_ != nullptr) app_->RemoveFrameEndStep(stepId_);
  app_ = nullptr;
  pending_ = false;
}

void WearSaver::Saved(const App& app) {
  pending_ = false;
  lastSavedAt_ = app.time.GetUnscaledTime();
  lastSavedFrame_ = app.time.GetFrameCount();
}

bool WearSaver::Due() const {
  if (!pending_ || app_ == nullptr) return false;
  // A hair under the second: the wear clock and the app's clock add the same frames in another
  // order, and a save due on the second must not slip a frame.
  constexpr double kWearSavePeriod = 1.0 - 1e-6;
  return app_->time.GetFrameCount() != lastSavedFrame_ &&
         app_->time.GetUnscaledTime() - lastSavedAt_ >= kWearSavePeriod;
}

}  // namespace dy
