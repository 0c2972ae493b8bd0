#pragma once

// The drift field over the small station of StationWorld, with the fleet of FleetWorld (no ship
// unless a test makes one, so orders are held and can be counted), a camera looking straight
// down on the station, the material tank page built in code and drift templates made the way
// the template files make them.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ObjectPool.h"
#include "drift/DriftController.h"
#include "drift/DriftFlash.h"
#include "drift/DriftManager.h"
#include "fleet/SpaceshipManagerFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "station/BaseUtils.h"

namespace dy::testing {

inline std::unique_ptr<Node> MakeDriftTemplate(const std::string& name, const std::string& tag) {
  auto node = std::make_unique<Node>(name);
  node->SetTag(tag);
  node->SetLayer(BaseUtils::DriftLayer);
  node->AddComponent<Rigidbody>().isKinematic = true;
  auto& trigger = node->AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 1.0f;
  node->CreateChild("Model").AddComponent<MeshRenderer>(PrimitiveType::Sphere);
  node->AddComponent<DriftController>();
  node->AddComponent<DriftFlash>();
  return node;
}

class DriftWorld : public FleetWorld {
 protected:
  DriftWorld() {
    app.physics = std::make_shared<Physics>();
    app.screenSize = {540, 960};
    meteorite = MakeDriftTemplate("Meteorite", "Meteorite");
    wreckage.push_back(MakeDriftTemplate("WreckagePlate", "Wreckage"));
    wreckage.push_back(MakeDriftTemplate("WreckageEngine", "Wreckage"));
    tank = MakeDriftTemplate("MaterialTank", "MaterialTank");
  }

  // The station (with a converter record at `converterLevel`, none when negative), the fleet,
  // the camera and the drift field, after the frame that starts them.
  DriftManager& MakeField(int converterLevel = -1, int baseIncome = 7) {
    std::vector<BuildInfo> records = {Record("A_1", 1, 3, BuildStatus::Done), Record("B_1", 1, 2, BuildStatus::Done)};
    std::vector<BuildingSpec> buildings = {{"A_1", 3, Direction::Left, {0, 0, 0}},
                                           {"B_1", 2, Direction::Top, {6, 0, 4}}};
    if (converterLevel >= 0) {
      BuildInfo converter = Record("Converter_1", converterLevel, 2, BuildStatus::Upgrade);
      converter.buildName = BuildName::Converter;
      records.push_back(converter);
      buildings.push_back({"Converter_1", 2, Direction::Down, {-4, 0, 6}});
    }
    AddLevel(1, records, buildings);
    levelData.back().data = [&] {
      auto data = std::make_shared<BuildData>(*levelData.back().data);
      data->baseIncome = baseIncome;
      return data;
    }();
    Create(1);
    MakeFleet(false);

    Node& cameraNode = SceneRef().CreateNode("Main Camera");
    cameraNode.SetTag("MainCamera");
    cameraNode.SetPosition({0.0f, 60.0f, 0.0f});
    cameraNode.SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera = &cameraNode.AddComponent<Camera>();

    MakePage();
    Node& node = SceneRef().CreateNode("DriftManager");
    node.SetActive(false);
    auto& m = node.AddComponent<DriftManager>();
    m.Kind(DriftType::Meteorite)->templates = {meteorite.get()};
    for (const auto& w : wreckage) m.Kind(DriftType::Wreckage)->templates.push_back(w.get());
    m.Kind(DriftType::MaterialTank)->templates = {tank.get()};
    m.materialTankPage = page->GetHandle();
    m.materialTankRewardText = rewardText;
    m.materialTankRewardBtn = rewardBtn;
    ports.getCheckSound = [this] { ++checkSounds_; };
    ports.getDriftSound = [this] { ++driftSounds_; };
    ports.getCoinAnim = [this](int amount, std::function<void()> onPaid) {
      coinAnims.push_back(amount);
      unpaid.push_back(std::move(onPaid));
    };
    ports.handleMissionData = [this](MissionType type, int num) { missions.push_back({type, num}); };
    SceneRef().GetPorts().Bind<DriftSpawnerPort>(spawnerPort);
    field = &m;
    node.SetActive(true);
    app.Tick(kFrame);
    return m;
  }

  // The page as its template makes it: canvas off, backdrop clear, content at scale 0, the decline
  // button hidden and locked.
  void MakePage() {
    page = &SceneRef().CreateNode("MaterialTankPage");
    page->AddComponent<RectTransform>();
    page->AddComponent<dy::Canvas>().SetEnabled(false);
    Node& bg = page->CreateChild("Bg");
    bg.AddComponent<RectTransform>();
    bg.AddComponent<Image>().color = {0, 0, 0, 0};
    Node& content = page->CreateChild("Content");
    content.AddComponent<RectTransform>();
    content.SetLocalScale(glm::vec3(0.0f));
    rewardText = &content.CreateChild("Reward").CreateChild("Text").AddComponent<Text>();
    Node& btn = content.CreateChild("RewardBtn");
    btn.AddComponent<RectTransform>();
    btn.AddComponent<Image>();
    rewardBtn = &btn.AddComponent<Button>();
    btn.CreateChild("AdLoad").SetActive(false);
    Node& noThanks = content.CreateChild("NoThanks");
    noThanks.AddComponent<RectTransform>();
    noThanks.AddComponent<Image>();
    noThanksBtn = &noThanks.AddComponent<Button>();
    noThanksBtn->interactable = false;
    noThanksGroup = &noThanks.AddComponent<CanvasGroup>();
    noThanksGroup->alpha = 0.0f;
    noThanksGroup->interactable = false;
  }

  // The screen point of a world position, as the camera sees it.
  glm::vec2 ScreenOf(glm::vec3 world) const {
    const glm::vec3 p = camera->WorldToScreenPoint(world, glm::vec2(app.screenSize));
    return {p.x, p.y};
  }
  // A press and release on the screen point, one frame each.
  void TapAt(glm::vec2 at) {
    app.input->InjectPress(at);
    app.Tick(kFrame);
    app.input->InjectRelease(at);
    app.Tick(kFrame);
  }
  void TapOn(const Node& node) { TapAt(ScreenOf(node.GetPosition())); }

  // A screen canvas with one image over the pixel rectangle [min, max].
  void AddUiPanel(glm::vec2 min, glm::vec2 max) {
    if (!app.ui) app.ui = std::make_shared<UiSystem>();
    Node& canvas = SceneRef().CreateNode("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<dy::Canvas>();
    Node& panel = canvas.CreateChild("Panel");
    auto& rt = panel.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetAnchoredPosition(min);
    rt.SetSizeDelta(max - min);
    panel.AddComponent<Image>();
  }

  // The live objects of the field carrying `tag`.
  std::vector<Node*> Live(const std::string& tag) const {
    std::vector<Node*> out;
    for (Node* n : field->DriftObjects()) {
      if (n->IsActiveSelf() && n->CompareTag(tag)) out.push_back(n);
    }
    return out;
  }

  std::unique_ptr<Node> meteorite;
  std::vector<std::unique_ptr<Node>> wreckage;
  std::unique_ptr<Node> tank;
  DriftManager* field = nullptr;
  Camera* camera = nullptr;
  Node* page = nullptr;
  Text* rewardText = nullptr;
  Button* rewardBtn = nullptr;
  Button* noThanksBtn = nullptr;
  CanvasGroup* noThanksGroup = nullptr;
  DriftManagerSpawner spawnerPort;
  std::vector<int> coinAnims;
  // What each reward runs when its coins pay; PayCoins runs them, as the coins' landing would.
  std::vector<std::function<void()>> unpaid;
  void PayCoins() {
    for (auto& onPaid : std::exchange(unpaid, {}))
      if (onPaid) onPaid();
  }
  std::vector<std::pair<MissionType, int>> missions;
  int checkSounds_ = 0;
  int driftSounds_ = 0;
  int CheckSoundsPlayed() const { return checkSounds_; }
  int DriftSounds() const { return driftSounds_; }
};

}  // namespace dy::testing
