#include "scenes/MainSceneGuide.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/LocalData.h"
#include "drift/DriftManager.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "rewards/SignInManager.h"
#include "station/BuildController.h"
#include "ui/GameManager.h"
#include "ui/NoviceGuidanceManager.h"
#include "ui/SignInPort.h"

namespace dy {
namespace {

constexpr const char* kHandTipTemplate = "ui/HandTip";
// The fingertip is 120 of the hand picture's pixels above its centre. The hand's centre sits a
// little further below what it points at (as the camera sees it), so the finger stops just under
// the thing and leaves it in sight.
constexpr float kFingerReachPixels = 150.0f;

class SignInPage : public SignInPort {
 public:
  void ShowSignIn() override {
    if (SignInManager* signIn = SignInManager::Instance()) signIn->ShowSignIn();
  }
};

NodeHandle HandleAt(Scene& scene, const std::string& path) {
  Node* node = scene.Find(path);
  return node != nullptr ? node->GetHandle() : NodeHandle();
}

// Where the hand's centre goes for its fingertip to touch `target` seen from the rig turned to
// `view` (pitch, yaw): the picture faces the camera, so "up" is the camera's up.
glm::vec3 HandBelow(glm::vec3 target, glm::vec2 view, float handScale) {
  const glm::vec3 up = EulerToQuat({view.x, view.y, 0.0f}) * glm::vec3(0.0f, 1.0f, 0.0f);
  return target - up * (kFingerReachPixels * handScale);
}

// The building the hand points at in the level the station shows (the level model stands at the
// world's origin): the guided one, or on a level without it the level's first building, so that
// the hand still stands on the station.
const Node* GuidedBuildingModel(const PrefabLibrary* library) {
  if (library == nullptr) return nullptr;
  const Node* level = library->Get("levels/Level" + std::to_string(std::max(1, LocalData::levelName)));
  if (level == nullptr) return nullptr;
  if (const Node* guided = level->FindChild(NoviceGuidanceManager::kGuidedBuildId)) return guided;
  for (int i = 0; i < level->GetChildCount(); ++i) {
    if (level->GetChild(i)->GetComponent<BuildController>() != nullptr) return level->GetChild(i);
  }
  return nullptr;
}

}  // namespace

std::vector<std::string> MainSceneGuideTemplates() { return {kHandTipTemplate}; }

void BuildGuide(Scene& scene) {
  scene.GetPorts().Adopt<SignInPort>(std::make_unique<SignInPage>());
  Node& node = scene.CreateNode("NoviceGuidanceManager");
  node.SetActive(false);
  auto& guide = node.AddComponent<NoviceGuidanceManager>();
  guide.handleBtn = HandleAt(scene, "Canvas/HandleBtn");
  guide.bottomBtn = HandleAt(scene, "Canvas/BottomBtn");
  guide.assets = HandleAt(scene, "Canvas/Assets");
  guide.levelProgress = HandleAt(scene, "Canvas/LevelProgress");
  App* app = scene.GetApp();
  const PrefabLibrary* library = app != nullptr ? app->prefabs.get() : nullptr;
  guide.handTipTemplate = library != nullptr ? library->Get(kHandTipTemplate) : nullptr;
  if (guide.handTipTemplate == nullptr)
    Log::Line(std::string("Main: no template \"") + kHandTipTemplate + "\", left out");
  // The building is seen from the start view; the meteorite after the turn the purchase makes.
  const float handScale = guide.handTipTemplate != nullptr ? guide.handTipTemplate->GetLocalScale().y : 0.0f;
  if (const Node* building = GuidedBuildingModel(library)) {
    guide.buildTip = HandBelow(building->GetLocalPosition(), GameManager::kStartOffs, handScale);
  }
  guide.driftTip = HandBelow(DriftManager::kNovicePosition, GameManager::kNoviceOffs, handScale);
  node.SetActive(true);
}

}  // namespace dy
