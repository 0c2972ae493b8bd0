#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/ShowAdType.h"
#include "core/Singleton.h"
#include "drift/DriftController.h"
#include "drift/DriftType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"
#include "station/Direction.h"

namespace dy {

class Button;
class Text;
class Tweens;

// The drift field around the station: meteorites, wreckage (once a converter stands) and material
// tanks, each kind spawned on its own game-time timer up to its cap and placed just outside the
// station's rectangle; the player's taps on them; the material tank page and its ad reward; the
// tutorial's meteorite.
//
// The live counts are raised here at every spawn and lowered by each object when it is switched
// off. The tutorial's meteorite is counted too, so the meteorite count always equals the number of
// live meteorites: its switch-off after delivery would otherwise leave the count one short for
// the rest of the scene and let a ninth meteorite in.
class DriftManager : public Behaviour<DriftManager, Singleton<DriftManager>> {
 public:
  static constexpr float CreateMeteoriteTime = 8.0f;
  static constexpr float CreateWreckageTime = 60.0f;
  static constexpr float CreateMaterialTankTime = 20.0f;
  static constexpr int MaxMeteoriteNum = 8;
  static constexpr int MaxWreckageNum = 3;
  static constexpr int MaxMaterialTankNum = 4;
  // How far beyond the station's side a new object appears, in units.
  static constexpr float kMinSideDistance = 7.0f;
  static constexpr float kMaxSideDistance = 10.0f;
  static constexpr float kTankTilt = 30.0f;
  static constexpr float kTapReach = 500.0f;
  // Where the tutorial's meteorite waits, under the spawner.
  static constexpr glm::vec3 kNovicePosition{23.0f, 0.0f, 16.0f};

  // One kind the field spawns on its own: its templates (one is picked at random), its game-time
  // timer, its cap and its live count.
  struct SpawnKind {
    DriftType type;
    const char* pool;
    float period;
    int cap;
    std::vector<const Node*> templates;
    int num = 0;
    float time = 0.0f;
  };

  // ---- Authored --------------------------------------------------------------------------------
  // The rows of Meteorite, Wreckage and MaterialTank, in that order; their templates are authored.
  std::array<SpawnKind, 3> kinds{{
      {DriftType::Meteorite, "DriftMeteorite", CreateMeteoriteTime, MaxMeteoriteNum, {}},
      {DriftType::Wreckage, "DriftWreckage", CreateWreckageTime, MaxWreckageNum, {}},
      {DriftType::MaterialTank, "DriftMaterialTank", CreateMaterialTankTime, MaxMaterialTankNum, {}},
  }};
  NodeHandle materialTankPage;
  Ref<Text> materialTankRewardText;
  Ref<Button> materialTankRewardBtn;

  // ---- State -----------------------------------------------------------------------------------
  Sequence materialTankAnim;
  int materialTankRewardNum = 0;
  bool isWreckage = false;

  // The row of a spawned kind; null for a resource block, which the converters make.
  SpawnKind* Kind(DriftType type);
  const SpawnKind* Kind(DriftType type) const;

  bool IsWreckage() const { return isWreckage; }
  void SetIsWreckage(bool value) { isWreckage = value; }

  // ---- Lifecycle -------------------------------------------------------------------------------
  // Registers, and becomes the spawner the drift objects give their places back to.
  void Awake() override;
  // GetIsUnlockConverter, the reward button's first look and listening to the ad facade, once
  // the station stands.
  void Start() override;
  // Stops listening to the ad facade, which outlives this scene.
  void OnDestroy() override;
  // After the tutorial: each kind's spawn timer, then the tap check.
  void Update() override;
  std::string TypeName() const override { return "DriftManager"; }
  void Dump(nlohmann::json& out) const override;

  // ---- Operations ------------------------------------------------------------------------------
  // The tutorial's meteorite at kNovicePosition: never started, so it neither drifts nor expires.
  Node* CreateNoviceDrift();
  void CloseMaterialTankPage();
  void GetMaterialTankReward();
  // Lowers the live count of a meteorite, wreckage or tank (never below 0); other types are
  // ignored. The objects lower their counts themselves when switched off.
  void DestroyDrift(DriftType type);
  // The ad facade's two events; only the Drift purpose pays the tank.
  void RefreshAdBtn(bool isLoaded);
  void RewardAdFinish(ShowAdType adType);

  // A new object of `type` placed beside the station and set drifting; null without a template.
  Node* CreateDrift(DriftType type);
  // The tap check of this frame.
  void RayCheck();
  void OpenMaterialTankPage();
  void GetIsUnlockConverter();

  // Every drift object this spawner has made that still exists, in the order first made.
  std::vector<Node*> DriftObjects() const;

 private:
  // Wreckage comes only once a converter stands.
  bool Spawns(const SpawnKind& kind) const;
  // One timer step: false while the cap is reached; true when an object is due.
  bool Tick(SpawnKind& kind);
  void BuildMaterialTankAnim(Node& page);
  void OnMaterialTankOpened();
  void OnMaterialTankClosed();
  void Remember(Node& object);
  glm::vec3 SidePosition(Direction side, float distance);
  Tweens* GetTweens() const;
  void Play(const std::function<void()>& hook) const {
    if (hook) hook();
  }

  std::vector<NodeHandle> objects_;
};

// The drift objects' spawner port answered by this scene's drift manager, looked up when called:
// an object switched off after the manager is gone counts for nobody.
class DriftManagerSpawner : public DriftSpawnerPort {
 public:
  void LowerLiveCount(DriftType type) override;
  Node* SpawnerNode() override;
};

}  // namespace dy
