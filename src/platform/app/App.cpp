#include "platform/app/App.h"

#include "platform/ads/AdService.h"
#include "platform/audio/Audio.h"
#include "platform/calendar/Calendar.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/routine/Routines.h"
#include "platform/store/StoreTransaction.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiSystem.h"

namespace dy {

void App::Tick(float realSeconds) {
  // Every write of the frame is one commit: a player action (a click, a landing coin, a finished
  // tween) runs within one frame, so it is kept whole or not at all.
  StoreTransaction frame(database.get());
  time.Advance(realSeconds);
  if (calendar) calendar->AdvanceFrame(realSeconds);

  if (input) input->BeginFrame();
  if (ads) ads->Step(realSeconds);
  DispatchPointer();

  Behaviours& behaviours = scenes.GetBehaviours();
  behaviours.RunUpdates();
  if (routines) routines->Update(time);
  if (tweens) tweens->Update(time.GetDeltaTime(), time.GetUnscaledDeltaTime());
  if (physics) physics->CheckTriggers();
  behaviours.RunLateUpdates();

  scenes.FlushDestroys();
  scenes.ProcessSceneSwitch(realSeconds);

  if (graphics && renderEnabled && screenSize.x > 0 && screenSize.y > 0) {
    graphics->Render(scenes, screenSize);
    if (ui) ui->Render(scenes, screenSize);
  }
  if (routines) routines->EndOfFrame();
  if (audio) audio->Update(realSeconds);
  RunFrameEndSteps();
}

int App::AddFrameEndStep(std::function<void()> step) {
  const int id = nextFrameEndId_++;
  frameEndSteps_.push_back({id, std::move(step)});
  return id;
}

void App::RemoveFrameEndStep(int id) {
  for (FrameEndStep& s : frameEndSteps_) {
    if (s.id == id) s.step = nullptr;
  }
}

void App::RunFrameEndSteps() {
  // By index over the steps there are now: one added while they run waits for the next frame.
  const size_t count = frameEndSteps_.size();
  for (size_t i = 0; i < count; ++i) {
    if (frameEndSteps_[i].step) {
      const std::function<void()> step = frameEndSteps_[i].step;
      step();
    }
  }
  std::erase_if(frameEndSteps_, [](const FrameEndStep& s) { return !s.step; });
}

void App::DispatchPointer() {
  if (!input) return;
  PointerState pointer;
  pointer.position = input->GetPointerPosition();
  pointer.pressed = input->GetMouseButtonDown();
  pointer.released = input->GetMouseButtonUp();
  pointer.held = input->GetMouseButton();
  pointer.delta = pointer.position - lastPointer_;
  lastPointer_ = pointer.position;
  if (ui) ui->ProcessEvents(scenes, pointer, screenSize, time.GetUnscaledDeltaTime());

  // A tap on the UI is the UI's; only taps that miss every UI element reach the 3-D nodes. The UI
  // is asked as it stood when the finger went up (a click may have hidden its button since) and
  // as it stands now (a click may have opened a page under the finger).
  const std::optional<glm::vec2> tap = input->GetTap();
  if (!tap || !physics) return;
  if (ui && (ui->TookRelease() || ui->IsPointerOverUi(scenes, *tap, screenSize))) return;
  const Camera* camera = Camera::FindMain(scenes);
  if (camera == nullptr) return;
  physics->DispatchTap(camera->ScreenPointToRay(*tap, glm::vec2(screenSize)), Physics::kNoLimit, Physics::kTapLayers);
}

}  // namespace dy
