#pragma once

// A small drift field: an app with tweens and physics, a spawner node, drift templates made in
// code the way the template files make them (tag, tap layer, body, trigger, a "Model" with
// meshes), the recycle point at the origin and a converter; what the drift objects ask of their ports recorded.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "drift/ConverterController.h"
#include "drift/DriftController.h"
#include "drift/DriftFlash.h"
#include "drift/MeteoriteStackController.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Selectable.h"
#include "station/BaseUtils.h"
#include "station/BuildingsManager.h"

namespace dy::testing {

class DriftWorld : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  // Far from the recycle point and the converter: nothing triggers out here.
  static constexpr glm::vec3 kFarAway{200.0f, 0.0f, 200.0f};

  DriftWorld() {
    Log::SetQuiet(true);
    app.tweens = std::make_shared<Tweens>();
    app.physics = std::make_shared<Physics>();
    LocalData::Reset();
    LocalData::Bind(nullptr, &app.time);
    LocalData::gameInit = true;
    ObjectPool::Instance().ClearPools();
    ObjectPool::Instance().Bind(&app.scenes);
    spawner = &SceneRef().CreateNode("DriftManager");
    Ports& ports = SceneRef().GetPorts();
    ports.Bind<DriftSpawnerPort>(spawnerPort);
    ports.Bind<RewardPort>(rewardPort);
    ports.Bind<MissionPort>(missionPort);
    ports.Bind<GuidancePort>(guidancePort);
    ports.Bind<SoundPort>(soundPort);
    ports.Bind<DriftObjectPort>(driftObjects);
  }
  ~DriftWorld() override {
    SceneRef().GetPorts().Clear();
    ObjectPool::Instance().ClearPools();
    ObjectPool::Instance().Bind(nullptr);
    LocalData::Bind(nullptr, nullptr);
    LocalData::Reset();
    Log::SetQuiet(false);
  }

  Scene& SceneRef() { return app.scenes.GetActiveScene(); }

  static const char* TagOf(DriftType type) {
    switch (type) {
      case DriftType::Meteorite:
        return "Meteorite";
      case DriftType::Wreckage:
        return "Wreckage";
      case DriftType::MaterialTank:
        return "MaterialTank";
      case DriftType::MeteoriteStack:
        return "MeteoriteStack";
    }
    return "";
  }

  // A drift template of `type`: two meshes under "Model", the second with two material slots.
  static std::unique_ptr<Node> MakeTemplate(DriftType type, const std::string& name) {
    auto root = std::make_unique<Node>(name);
    root->SetTag(TagOf(type));
    root->SetLayer(BaseUtils::DriftLayer);
    root->AddComponent<Rigidbody>();
    auto& trigger = root->AddComponent<SphereCollider>();
    trigger.radius = 1.0f;
    trigger.isTrigger = true;
    Node& model = root->CreateChild("Model");
    model.CreateChild("Core").AddComponent<MeshRenderer>(PrimitiveType::Sphere,
                                                         Material::MakeLit(glm::vec4(0.4f, 0.3f, 0.2f, 1.0f)));
    auto& lumps = model.CreateChild("Lumps").AddComponent<MeshRenderer>(PrimitiveType::Box);
    lumps.SetSharedMaterials({Material::MakeLit(glm::vec4(0.2f)), Material::MakeLit(glm::vec4(0.3f))});
    auto& drift = root->AddComponent<DriftController>();
    drift.driftType = type;
    root->AddComponent<DriftFlash>();
    if (type == DriftType::MeteoriteStack) root->AddComponent<MeteoriteStackController>();
    return root;
  }

  const Node& TemplateOf(DriftType type) {
    auto& slot = templates[static_cast<int>(type)];
    if (!slot) slot = MakeTemplate(type, type == DriftType::MeteoriteStack ? "ResourceBlock" : TagOf(type));
    return *slot;
  }

  // A pooled object of `type` at `position` under the spawner, started the way the spawner does.
  Node& SpawnDrift(DriftType type, glm::vec3 position = kFarAway, Direction side = Direction::Left, bool start = true) {
    Node& node = ObjectPool::Instance().Spawn(std::string("Drift") + TagOf(type), TemplateOf(type), spawner);
    node.SetPosition(position);
    if (start) Drift(node).StartMove(side, type);
    return node;
  }

  static DriftController& Drift(Node& node) { return *node.GetComponent<DriftController>(); }
  static DriftFlash& Flash(Node& node) { return *node.GetComponent<DriftFlash>(); }

  Node& MakeRecyclePoint() {
    Node& point = SceneRef().CreateNode("RecyclePoint");
    point.SetTag("Recycle");
    auto& trigger = point.AddComponent<SphereCollider>();
    trigger.radius = 2.0f;
    trigger.isTrigger = true;
    point.AddComponent<Rigidbody>().isKinematic = true;
    return point;
  }

  // A converter level at `position` laid out as the building templates lay it out: a tall trigger,
  // "Output" and "End" beside it (the block made at "Output" still touches the trigger), and the
  // hidden "Canvas/Btn".
  ConverterController& MakeConverter(glm::vec3 position = {-50.0f, 0.0f, 0.0f}) {
    Node& level = SceneRef().CreateNode("Level1");
    level.SetActive(false);
    level.SetTag("Converter");
    level.SetPosition(position);
    auto& box = level.AddComponent<BoxCollider>();
    box.center = {0.0f, 6.0f, 0.0f};
    box.size = {3.0f, 12.0f, 3.0f};
    box.isTrigger = true;
    level.CreateChild("Entrance").SetLocalPosition({0.0f, 3.6f, 0.0f});
    level.CreateChild("Output").SetLocalPosition({1.55f, 0.75f, 0.0f});
    level.CreateChild("End").SetLocalPosition({3.1f, 0.55f, 0.0f});
    Node& canvas = level.CreateChild("Canvas");
    canvas.SetActive(false);
    canvas.CreateChild("Btn").AddComponent<Button>();
    auto& converter = level.AddComponent<ConverterController>();
    converter.resourceTemplate = &TemplateOf(DriftType::MeteoriteStack);
    level.SetActive(true);
    return converter;
  }

  // A station with nothing on it but its converter (none: no converter works).
  BuildingsManager& MakeStation(ConverterController* converter) {
    Node& node = SceneRef().CreateNode("BuildingsManager");
    auto& station = node.AddComponent<BuildingsManager>();
    station.SetConverter(converter != nullptr ? &converter->GetNode() : nullptr);
    return station;
  }

  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) app.Tick(kFrame);
  }

  int MissionsOf(MissionType type) const {
    int total = 0;
    for (const auto& [t, n] : missions) {
      if (t == type) total += n;
    }
    return total;
  }

  // The ports record into the fields below.
  struct Spawner : DriftSpawnerPort {
    explicit Spawner(DriftWorld& w) : world(w) {}
    void LowerLiveCount(DriftType type) override { world.lowered.push_back(type); }
    Node* SpawnerNode() override { return world.spawner; }
    DriftWorld& world;
  };
  struct Rewards : RewardPort {
    explicit Rewards(DriftWorld& w) : world(w) {}
    void GetCoinAnim(int amount, MoneySource source, std::function<void()> onPaid) override {
      if (world.payAtOnce) {
        RewardPort::GetCoinAnim(amount, source, std::move(onPaid));
      } else {
        world.coins.push_back(amount);
        world.unpaid.push_back(std::move(onPaid));
      }
    }
    DriftWorld& world;
  };
  struct Missions : MissionPort {
    explicit Missions(DriftWorld& w) : world(w) {}
    void HandleMissionData(MissionType type, int num) override { world.missions.emplace_back(type, num); }
    DriftWorld& world;
  };
  struct Guidance : GuidancePort {
    explicit Guidance(DriftWorld& w) : world(w) {}
    void NotifyNoviceEnd() override { ++world.noviceEnds; }
    DriftWorld& world;
  };
  struct Sounds : SoundPort {
    explicit Sounds(DriftWorld& w) : world(w) {}
    void GetCheckSound() override { ++world.checkSounds; }
    DriftWorld& world;
  };

  App app;
  Node* spawner = nullptr;
  // Rewards are paid into the wallet instead of recorded.
  bool payAtOnce = false;
  std::unique_ptr<Node> templates[4];
  std::vector<DriftType> lowered;
  std::vector<int> coins;
  // What each reward runs when its coins pay; PayCoins runs them, as the coins' landing would.
  std::vector<std::function<void()>> unpaid;
  void PayCoins() {
    for (auto& onPaid : std::exchange(unpaid, {}))
      if (onPaid) onPaid();
  }
  std::vector<std::pair<MissionType, int>> missions;
  int noviceEnds = 0;
  int checkSounds = 0;
  Spawner spawnerPort{*this};
  Rewards rewardPort{*this};
  Missions missionPort{*this};
  Guidance guidancePort{*this};
  Sounds soundPort{*this};
  DriftObjects driftObjects;
};

}  // namespace dy::testing
