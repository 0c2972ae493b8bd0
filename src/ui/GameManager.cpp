/*
 * Drives the station's camera and tells observers of the tutorial's steps. Each frame, one finger
 * turns the pivot and two fingers change the field of view, while FrameStation sets how far the
 * camera stands back. The view's angles are kept in `offs` and written to the pivot by ApplyOffs,
 * so code that turns the pivot another way must set `offs` too, or the next drag jumps back to the
 * old angles.
 */
#include "ui/GameManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "platform/app/App.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Remap.h"
#include "platform/ui/UiSystem.h"
#include "station/BaseUtils.h"
#include "util/Utils.h"

namespace dy {

void GameManager::Awake() {
  Singleton::Awake();
  // A duplicate must stop here, or it would clear pools the registered instance's scene is using.
  if (!IsInstance()) return;
  LocalData::SetGameTimeScale(1);
  // Pooled objects of the previous scene went with it.
  ObjectPool::Instance().ClearPools();
}

GameManager::~GameManager() = default;

void GameManager::OnDestroy() { Singleton::OnDestroy(); }

// Without this a clone would turn and zoom the rig it was copied from.
void GameManager::OnCloned(const CloneMap& map) {
  mainCameraParent = RemapHandle(mainCameraParent, map);
  mainCamera = RemapRef(mainCamera, map);
}

void GameManager::Update() {
  // While the tutorial runs it owns the camera, and the developer keys wait too.
  if (!isRotate) return;
  App* app = GetApp();
  if (app == nullptr || !app->input) return;
  const Input& input = *app->input;
  const int touches = input.GetTouchCount();
  // A handler's false ends the update, so a finger on the UI or a pinch just beginning holds back
  // the developer keys as well.
  if (touches == 1 && !OneFingerOrbit(input.GetTouch(0))) return;
  if (touches == 2 && !TwoFingerZoom(input.GetTouch(0), input.GetTouch(1))) return;
  DeveloperKeys(input);
}

bool GameManager::OneFingerOrbit(const Touch& touch) {
  if (IsPointerOverUi()) return false;
  const glm::vec2 d = touch.deltaPosition;
  switch (rotationAxes) {
    case RotationAxes::MouseXAndY:
      // Screen y grows upward: a finger moving up lowers the view towards the horizon.
      offs.x = std::clamp(offs.x - d.y * rotateSpeed, kMinPitch, kMaxPitch);
      // Yaw is left unbounded, as a full turn leads back to the same view; only pitch has limits.
      offs.y += d.x * rotateSpeed;
      break;
    case RotationAxes::MouseX:
      offs.y += d.x * rotateSpeed;
      break;
    case RotationAxes::MouseY:
      break;
  }
  ApplyOffs();
  return true;
}

bool GameManager::TwoFingerZoom(const Touch& finger0, const Touch& finger1) {
  if (finger1.phase == TouchPhase::Began) {
    // Measuring from where the fingers were before a lift would make the view jump.
    oldTouch1 = finger0;
    oldTouch2 = finger1;
    return false;
  }
  // Fingers spreading from 200 to 260 pixels apart give -60 / kPinchPixelsPerDegree degrees: the
  // field narrows and the view zooms in.
  const float oldDistance = glm::distance(oldTouch1.position, oldTouch2.position);
  const float newDistance = glm::distance(finger0.position, finger1.position);
  if (Camera* camera = mainCamera.Get()) {
    const float candidate = (oldDistance - newDistance) / kPinchPixelsPerDegree + camera->fieldOfView;
    // A step that would leave the range is dropped whole, not cut to the limit.
    if (candidate >= kMinFieldOfView && candidate <= kMaxFieldOfView) camera->fieldOfView = candidate;
  }
  // Stored even when the step was dropped, so the next frame measures only its own movement.
  oldTouch1 = finger0;
  oldTouch2 = finger1;
  return true;
}

void GameManager::DeveloperKeys(const Input& input) {
  App* app = GetApp();
  if (app == nullptr) return;
  // Straight to the clock: these are for testing and leave the game's own time scale alone.
  if (input.GetKeyDown(Key::F5)) app->time.SetTimeScale(kFastTimeScale);
  if (input.GetKeyDown(Key::F6)) app->time.SetTimeScale(kNormalTimeScale);
}

bool GameManager::IsPointerOverUi() const {
  App* app = GetApp();
  if (app == nullptr || !app->ui || !app->input) return false;
  UiSystem& ui = *app->ui;
  SceneManager& scenes = app->scenes;
  const glm::ivec2 screen = app->screenSize;
  return Utils::IsPointerOverUi(app->input->GetPointerPosition(), [&](const UiPointerEvent& e) {
    return ui.RaycastAll(scenes, e.position, screen).size();
  });
}

void GameManager::ApplyOffs() {
  if (Node* pivot = mainCameraParent.Get()) pivot->SetEulerAngles({offs.x, offs.y, 0.0f});
}

void GameManager::SetMainCameraNoviceRotate() {
  // Set to the final angles at once, while the pivot is still turning, so that a later drag
  // continues from the tutorial's view.
  offs = kNoviceOffs;
  Node* pivot = mainCameraParent.Get();
  App* app = GetApp();
  if (pivot == nullptr || app == nullptr || !app->tweens) return;
  app->tweens->LocalRotate(*pivot, {kNoviceOffs.x, kNoviceOffs.y, 0.0f}, kNoviceTurnSeconds);
}

// Finds the shortest distance behind `pivot`, along the rig's forward, at which all eight corners
// of the box fall within the free part of the screen. It never goes below kMinCameraDistance.
float GameManager::FramingDistance(const Bounds& box, glm::vec3 pivot, glm::quat rigRotation, float fieldOfView,
                                   float aspect) {
  const glm::mat3 axes = glm::mat3_cast(rigRotation);  // the rig's right, up and forward
  // The clamp keeps the tangent positive and finite: a field of 0 would divide by zero below, and
  // at 180 the tangent has no finite value.
  const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
  const float wide = aspect > 0.0f ? aspect : 1.0f;
  const auto fits = [&](float distance) {
    const glm::vec3 eye = pivot - axes[2] * distance;
    for (int k = 0; k < 8; ++k) {
      // The bits of k choose the signs: k = 5, binary 101, gives the corner (1, -1, 1).
      const glm::vec3 corner(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
      const glm::vec3 v = box.center + corner * box.extents - eye;
      const float depth = glm::dot(v, axes[2]);
      // A corner level with the eye or behind it cannot be projected; dividing by a negative depth
      // would mirror it into view.
      if (depth <= 0.0f) return false;
      const glm::vec2 ndc(glm::dot(v, axes[0]) / (depth * tanHalf * wide), glm::dot(v, axes[1]) / (depth * tanHalf));
      // From -1..1 to 0..1 across the screen. With a 60 degree field tanHalf is about 0.577, so a
      // corner 10 ahead and 2.9 up has ndc.y 0.5 and lands at 0.75 of the height.
      const glm::vec2 at = (ndc + 1.0f) * 0.5f;
      if (glm::any(glm::lessThan(at, kFreeScreenMin)) || glm::any(glm::greaterThan(at, kFreeScreenMax))) return false;
    }
    return true;
  };
  // Standing back only ever draws every corner nearer the pivot, which shows mid-screen: the
  // distances that fit are all those beyond one, found by halving.
  float near = kMinCameraDistance;
  if (fits(near)) return near;
  float far = near * 2.0f;
  // The limit ends the search for a box that fits at no distance; `far` is then returned although
  // it does not fit.
  for (int i = 0; i < 24 && !fits(far); ++i) far *= 2.0f;
  // `near` never fits, and `far` does once the doubling has found a fit. Each halving keeps that,
  // which is why `far` is the one returned.
  for (int i = 0; i < 40; ++i) {
    const float mid = 0.5f * (near + far);
    (fits(mid) ? far : near) = mid;
  }
  return far;
}

void GameManager::FrameStation(const Bounds& box, glm::vec3 pivot) {
  Camera* camera = mainCamera.Get();
  App* app = GetApp();
  if (camera == nullptr || app == nullptr) return;
  // Zero or less means not framed yet. The first field of view is kept, so the player's later
  // pinching does not alter the distance.
  const bool first = framingFieldOfView_ <= 0.0f;
  if (first) framingFieldOfView_ = camera->fieldOfView;
  const glm::vec2 screen(app->screenSize);
  const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
  // Measured at the starting angles, not at `offs`, so the result does not depend on how the
  // player has turned the view.
  const float distance =
      FramingDistance(box, pivot, EulerToQuat({kStartOffs.x, kStartOffs.y, 0.0f}), framingFieldOfView_, aspect);
  Node& lens = camera->GetNode();
  const glm::vec3 place(0.0f, 0.0f, -distance);
  if (first || !app->tweens) {
    lens.SetLocalPosition(place);
  } else {
    app->tweens->LocalMove(lens, place, kFramingSeconds);
  }
}

void GameManager::AddNoviceGuidanceObserver(INoviceGuidanceObserver* target) {
  // The pointer is kept but not owned: an observer must live as long as it may be told, and one
  // added twice is told twice.
  if (target != nullptr) noviceGuidanceObserver.push_back(target);
}

void GameManager::NotifyNoviceDriftObservers() {
  // By index: an observer may register another while being told.
  for (size_t i = 0; i < noviceGuidanceObserver.size(); ++i) noviceGuidanceObserver[i]->NoviceGuidanceDrift();
}

void GameManager::NotifyNoviceEndObservers() {
  // The size is read anew each time round, so an observer added during the loop is told too.
  for (size_t i = 0; i < noviceGuidanceObserver.size(); ++i) noviceGuidanceObserver[i]->NoviceGuidanceEnd();
}

void GameManager::Dump(nlohmann::json& out) const {
  out["offs"] = {offs.x, offs.y};
  out["isRotate"] = isRotate;
  out["rotationAxes"] = static_cast<int>(rotationAxes);
  out["rotateSpeed"] = rotateSpeed;
  if (const Node* pivot = mainCameraParent.Get()) {
    // Read from the node, so it can differ from `offs` while the tutorial's turn is running.
    const glm::vec3 e = pivot->GetEulerAngles();
    out["pivotEuler"] = {e.x, e.y, e.z};
  }
  if (const Camera* camera = mainCamera.Get()) out["fieldOfView"] = camera->fieldOfView;
  out["observers"] = noviceGuidanceObserver.size();
  out["iconBuilds"] = iconData.builds.size();
}

}  // namespace dy
