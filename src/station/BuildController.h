#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "station/BuildInfo.h"
#include "station/BuildStatus.h"
#include "station/Direction.h"

namespace dy {

class BuildingsManager;

// The behaviour on each building node of a level model. It shows the building as its record says
// (which level models stand, whether a tip marker invites a purchase), plays the building's side
// of a construction when a ship brings a new level, wears a completed building's integrity down
// on real time, raises the repair request when it is used up, and opens the quick-build panel
// when the building is tapped.
class BuildController : public Behaviour<BuildController> {
 public:
  // Real seconds per point of integrity lost.
  static constexpr float kIntegrityTick = 1.0f;
  // How far out the new level's model waits, invisible, before a ship picks it up, and how far it
  // slides in while it grows.
  static constexpr float kWaitingDistance = 60.0f;
  static constexpr float kGrowSlide = -10.0f;
  static constexpr float kGrowSeconds = 1.0f;
  static constexpr float kSettleSeconds = 0.2f;

  // One level on its way in, from the moment a ship sets out to fetch it until its model has
  // settled in place. Each belongs to the ship that fetches it, so that two levels bought in
  // quick succession (by one ship in turn or by two at once) each bring their own model.
  struct Construction {
    int serial = 0;
    int level = 0;
    NodeHandle model;
    NodeHandle ship;
    NodeHandle effect;       // the build effect at the pick-up point
    bool following = false;  // the model rides under the ship
    bool settling = false;   // brought in: the model slides into place, the ship may set out again
  };

  std::string id;                         // authoring
  BuildInfo* buildInfo = nullptr;         // the building's record in the station record
  Direction direction = Direction::Left;  // authoring
  double tempTime = 0.0;                  // real seconds towards the next point of integrity
  NodeHandle fixCanvas;
  bool isDone = false;
  // Whether some model of this building follows its ship, and the ship of the latest hand-over.
  bool isFollowSpaceship = false;
  NodeHandle followSpaceship;
  // The model of the level bought or fetched last.
  NodeHandle curUpgradeModel;
  NodeHandle newSpaceship;
  // The build effect placed last.
  NodeHandle buildEffect;

  const std::string& Id() const { return id; }
  BuildInfo* GetBuildInfo() const { return buildInfo; }
  void SetBuildInfo(BuildInfo* info) { buildInfo = info; }
  Node* FollowSpaceship() const { return followSpaceship.Get(); }

  // Finds "Fix" and binds its button "Canvas/Btn" to the repair request.
  void Awake() override;
  // The follow step, then the integrity step.
  void Update() override;
  bool OnTapped() override;
  bool HandlesTaps() const override { return true; }
  std::string TypeName() const override { return "BuildController"; }
  void Dump(nlohmann::json& out) const override;
  void OnCloned(const CloneMap& map) override;

  // Shows the building as `info` says: a tip marker when it can be built, the done state (and a
  // repair request when its integrity is used up) when complete, and the current level's model.
  void InitStatus(BuildInfo& info);
  // At the purchase, before a ship is ordered: the level just bought waits for a ship to fetch
  // it. Levels are fetched in the order they were bought.
  void LevelBought();
  // `ship` sets out to fetch the next level bought (the current level when none waits): its model
  // waits, invisible, 60 units out with a build effect beside it; returns the pick-up point.
  glm::vec3 GetCreateModelPosition(const Node& ship);
  // At the purchase: the model being built, and a ship brought out on it if the record says so.
  void IsUnlockNewSpaceship();
  // `ship` has reached the pick-up point: its model grows in, then follows it; `callback` is the
  // ship's own step, run when the model has grown.
  void GotoSpaceshipPosition(const Node& ship, std::function<void()> callback);
  // The model `ship` fetches; null when it fetches none for this building.
  Node* CarriedModel(const Node& ship) const;
  // `ship` has brought its model: it settles into place and that construction completes.
  void Upgrading(const Node& ship);
  // The models on their way in (waiting out, growing, riding with a ship, settling): not yet part
  // of the station that is drawn.
  std::vector<const Node*> AwayModels() const;
  // Returns the tip marker shown under "Tip" to the pool; nothing when none is shown.
  void RemoveCreateTip();
  // The ship's repair has finished.
  void FixDone();

  // The follow step: each model being carried rides under its ship at its own height.
  void FollowStep();
  // The integrity step over `unscaledSeconds` of real time.
  void IntegrityStep(float unscaledSeconds);
  // The repair request's button: the request is hidden and a ship is sent to it.
  void RequestFix();

  // Where a ship picks up a new level, relative to the waiting model, by the building's side; no
  // offset for a value outside the four sides.
  static glm::vec3 PickUpOffset(Direction side);
  // Whether a tap opens the quick-build panel.
  static bool OpensFastBuild(BuildStatus status, bool pointerOverUi, bool gameInit);

 private:
  void BuildView();
  void DoneView();
  void NeedFix();
  void SetModelVisibility();
  // The child "Level" + n; null when the building has no such model.
  Node* LevelModel(int level) const;
  // For the converter building: `model` (a level standing in place) becomes the station's
  // converter, taking over from the level that worked before it.
  void AdoptConverter(Node* model);
  Construction* ConstructionOf(const Node& ship);
  const Construction* ConstructionOf(const Node& ship) const;
  // The completion steps once the model `settled` has come to rest in place.
  void ConstructionDone(Node* settled);
  void SaveStation() const;
  bool PointerOverUi() const;

  std::deque<int> boughtLevels_;  // bought, not yet set out for, in purchase order
  std::vector<Construction> constructions_;
  int nextSerial_ = 1;
};

}  // namespace dy
