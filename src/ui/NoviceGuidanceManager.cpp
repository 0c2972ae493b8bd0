#include "ui/NoviceGuidanceManager.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "drift/DriftController.h"
#include "drift/DriftFlash.h"
#include "drift/DriftManager.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Remap.h"
#include "platform/ui/Selectable.h"
#include "station/BuildController.h"
#include "station/BuildInfo.h"
#include "station/BuildingsManager.h"
#include "ui/SignInPort.h"

namespace dy {
namespace {

constexpr float kNodSeconds = 0.5f;
// In the pictures' own pixels: the world hand is 200 tall, the panel's 150.
constexpr float kWorldHandNod = 24.0f;
// The distance from the camera at which the hand shows at its own size.
constexpr float kHandViewDistance = 45.0f;
constexpr float kPanelHandNod = 18.0f;
// How far from the camera the world hand's picture is drawn: nearer than any part of the station,
// so that no module or strut passes in front of it.
constexpr float kPictureDistance = 14.0f;
constexpr float kPi = 3.14159265f;

Button* ButtonAt(Node* node, const std::string& path) {
  Node* found = node != nullptr ? node->Find(path) : nullptr;
  return found != nullptr ? found->GetComponent<Button>() : nullptr;
}

constexpr const char* kPanelNodId = "NoviceGuidanceManager.PanelHandNod";

// The panel's hand nods slowly over the build button, so the eye goes to it; the world hand nods
// the same way in LateUpdate.
void NodPanelHand(Node* hand) {
  Scene* scene = hand != nullptr ? hand->GetScene() : nullptr;
  App* app = scene != nullptr ? scene->GetApp() : nullptr;
  if (app == nullptr || !app->tweens) return;
  app->tweens->Kill(kPanelNodId);
  app->tweens->LocalMoveY(*hand, hand->GetLocalPosition().y + kPanelHandNod, kNodSeconds)
      .SetLoops(-1, LoopType::Yoyo)
      .SetEase(Ease::InOutSine)
      .SetId(kPanelNodId);
}

void SetShown(Node* node, const std::string& path, bool shown) {
  if (Node* found = node != nullptr ? node->Find(path) : nullptr) found->SetActive(shown);
}

}  // namespace

void NoviceGuidanceManager::Start() {
  if (LocalData::gameInit) {
    GetNode().SetActive(false);
    return;
  }
  GameManager* game = GameManager::Instance();
  if (game != nullptr) game->SetIsRotate(false);
  Scene* scene = GetNode().GetScene();
  if (handTipTemplate != nullptr && scene != nullptr && !handTip) {
    Node& hand = scene->Instantiate(*handTipTemplate, &GetNode(), false);
    handTip = hand.GetHandle();
  }
  ShowHand(buildTip, &NoviceGuidanceManager::OnBuildTipClick);
  if (game != nullptr) game->AddNoviceGuidanceObserver(this);
  ShowInterface(false);
}

void NoviceGuidanceManager::LateUpdate() {
  Node* hand = handTip.Get();
  if (hand == nullptr || !hand->IsActiveSelf()) return;
  Node* picture = hand->FindChild("Button");
  const GameManager* game = GameManager::Instance();
  const Camera* camera = game != nullptr ? game->mainCamera.Get() : nullptr;
  if (picture == nullptr || camera == nullptr) return;
  App* app = GetApp();
  nodTime_ += app != nullptr ? app->time.GetDeltaTime() : 0.0f;
  // The picture slides along the line of sight toward the camera and shrinks as much: the screen
  // shows it just where and as large as the hand itself would be, in front of the station.
  const glm::vec3 eye = camera->GetNode().GetPosition();
  const glm::vec3 at = hand->GetPosition();
  const float distance = glm::length(at - eye);
  const float pull = distance > kPictureDistance ? kPictureDistance / distance : 1.0f;
  const float nod = 0.5f - 0.5f * std::cos(nodTime_ * kPi / kNodSeconds);
  const glm::vec3 lift = hand->GetUp() * (nod * kWorldHandNod * hand->GetLossyScale().y);
  picture->SetPosition(eye + (at + lift - eye) * pull);
  // However far the camera frames the station, the hand keeps the size it has from the tutorial's
  // own viewing distance, so it stays plain to see on a wide view.
  const float keepSize = distance > kHandViewDistance ? distance / kHandViewDistance : 1.0f;
  picture->SetLocalScale(glm::vec3(pull * keepSize));
}

void NoviceGuidanceManager::OnCloned(const CloneMap& map) {
  handleBtn = RemapHandle(handleBtn, map);
  bottomBtn = RemapHandle(bottomBtn, map);
  assets = RemapHandle(assets, map);
  levelProgress = RemapHandle(levelProgress, map);
  handTip = RemapHandle(handTip, map);
  noviceDrift_ = RemapHandle(noviceDrift_, map);
}

void NoviceGuidanceManager::ShowInterface(bool shown) {
  for (const NodeHandle& part : {handleBtn, bottomBtn, assets, levelProgress}) {
    if (Node* node = part.Get()) node->SetActive(shown);
  }
}

void NoviceGuidanceManager::ShowHand(const glm::vec3& position, void (NoviceGuidanceManager::*onClick)()) {
  Node* hand = handTip.Get();
  if (hand == nullptr) return;
  hand->SetLocalPosition(position);
  hand->SetActive(true);
  Button* button = ButtonAt(hand, "Button");
  if (button == nullptr) return;
  button->onClick.RemoveAllListeners();
  const Ref<NoviceGuidanceManager> self(this);
  button->onClick.AddListener([self, onClick] {
    if (NoviceGuidanceManager* manager = self.Get()) (manager->*onClick)();
  });
}

void NoviceGuidanceManager::HideHand() {
  Node* hand = handTip.Get();
  if (hand == nullptr) return;
  if (Button* button = ButtonAt(hand, "Button")) button->onClick.RemoveAllListeners();
  hand->SetActive(false);
}

BuildController* NoviceGuidanceManager::GuidedBuilding() const {
  const BuildingsManager* station = BuildingsManager::Instance();
  Node* list = station != nullptr ? station->BuildList() : nullptr;
  if (list == nullptr) return nullptr;
  for (int i = 0; i < list->GetChildCount(); ++i) {
    auto* building = list->GetChild(i)->GetComponent<BuildController>();
    if (building != nullptr && building->Id() == kGuidedBuildId) return building;
  }
  return nullptr;
}

void NoviceGuidanceManager::OnBuildTipClick() {
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  HideHand();
  BuildController* building = GuidedBuilding();
  BuildingsManager* station = BuildingsManager::Instance();
  if (building == nullptr || station == nullptr) return;
  station->OpenFastBuild(*building);
  Node* panel = station->FastBuild();
  SetShown(panel, "Close", false);
  SetShown(panel, "Item/BuildBtn/Hand", true);
  NodPanelHand(panel != nullptr ? panel->Find("Item/BuildBtn/Hand") : nullptr);
  // Beside the purchase the panel bound as it opened; the next opening clears both.
  if (Button* build = ButtonAt(panel, "Item/BuildBtn")) {
    const Ref<NoviceGuidanceManager> self(this);
    build->onClick.AddListener([self] {
      if (NoviceGuidanceManager* manager = self.Get()) manager->OnGuidedPurchase();
    });
  }
}

void NoviceGuidanceManager::OnGuidedPurchase() {
  const BuildingsManager* station = BuildingsManager::Instance();
  Node* panel = station != nullptr ? station->FastBuild() : nullptr;
  SetShown(panel, "Item/BuildBtn/Hand", false);
  SetShown(panel, "Close", true);
  if (App* app = GetApp(); app != nullptr && app->tweens) app->tweens->Kill(kPanelNodId);
  if (GameManager* game = GameManager::Instance()) game->SetMainCameraNoviceRotate();
  // A restart from here on skips the tutorial; this run of it goes on with the flag still false.
  LocalData::SetGameInit();
}

void NoviceGuidanceManager::NoviceGuidanceDrift() { CreateBoard(); }

void NoviceGuidanceManager::CreateBoard() {
  if (isCreateBoard) return;
  isCreateBoard = true;
  if (DriftManager* field = DriftManager::Instance()) {
    if (Node* drift = field->CreateNoviceDrift()) noviceDrift_ = drift->GetHandle();
  }
  ShowHand(driftTip, &NoviceGuidanceManager::OnDriftTipClick);
}

void NoviceGuidanceManager::OnDriftTipClick() {
  PortOf<SoundPort>(GetNode()).GetDriftSound();
  HideHand();
  Node* drift = noviceDrift_.Get();
  if (drift == nullptr) return;
  if (auto* controller = drift->GetComponent<DriftController>()) controller->BeCollected();
  if (auto* flash = drift->GetComponent<DriftFlash>()) flash->StartObjectFlash();
  if (SpaceshipManager* fleet = SpaceshipManager::Instance())
    fleet->InsertOperationCommand(SpaceshipStatus::GotoCollection, drift);
}

void NoviceGuidanceManager::NoviceGuidanceEnd() {
  // The senders stop once the flag is set; this keeps a late second delivery from reopening the
  // sign-in all the same.
  if (LocalData::gameInit) return;
  LocalData::gameInit = true;
  LocalData::SetGameInit();
  ShowInterface(true);
  if (GameManager* game = GameManager::Instance()) game->SetIsRotate(true);
  PortOf<SignInPort>(GetNode()).ShowSignIn();
}

void NoviceGuidanceManager::Dump(nlohmann::json& out) const {
  out["isCreateBoard"] = isCreateBoard;
  const Node* hand = handTip.Get();
  out["handShown"] = hand != nullptr && hand->IsActiveSelf();
  if (hand != nullptr) {
    const glm::vec3 p = hand->GetLocalPosition();
    out["handPosition"] = {p.x, p.y, p.z};
  }
  out["noviceDrift"] = noviceDrift_.Get() != nullptr ? noviceDrift_.Get()->GetName() : "";
}

}  // namespace dy
