/*
 * Drives one building through purchase, delivery, wear and repair, with its record as the source
 * of level, status and health. A purchase queues its level; a ship setting out turns that into a
 * construction entry, which then passes through growing, following and settling before it is
 * erased and the completion steps run. The ship's calls must come in that order:
 * GetCreateModelPosition, GotoSpaceshipPosition, Upgrading. Tweens finish later than the calls
 * that start them, so their callbacks look entries up again by ship or serial instead of keeping
 * pointers into the vector. Wear runs beside this from Update and pauses while a repair is
 * pending.
 */
#include "station/BuildController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "station/BuildingsManager.h"
#include "station/DataAssets.h"
#include "station/StationPorts.h"
#include "util/Utils.h"

namespace dy {
namespace {

constexpr const char* kTipPool = "BuildTip";
constexpr const char* kEffectPool = "BuildEffect";
constexpr const char* kGhostName = "CreateTip";

BuildingsManager* Station() { return BuildingsManager::Instance(); }

// Redirects a handle only when its node was part of what was cloned; a handle to a node outside,
// such as a ship elsewhere, keeps its target.
void Remap(NodeHandle& handle, const CloneMap& map) {
  const auto it = map.find(handle.Get());
  if (it != map.end()) handle = it->second->GetHandle();
}

}  // namespace

glm::vec3 BuildController::PickUpOffset(Direction side) {
  switch (side) {
    case Direction::Left:
      return {10.0f, 0.0f, 0.0f};
    case Direction::Right:
      return {-10.0f, 0.0f, 0.0f};
    case Direction::Top:
      return {0.0f, 0.0f, -10.0f};
    case Direction::Down:
      return {0.0f, 0.0f, 10.0f};
  }
  return glm::vec3(0.0f);
}

// Poor counts as buildable too, so the panel opens even when the money does not reach for the next
// level.
bool BuildController::OpensFastBuild(BuildStatus status, bool pointerOverUi, bool gameInit) {
  const bool buildable = status == BuildStatus::Upgrade || status == BuildStatus::Poor;
  return buildable && !pointerOverUi && gameInit;
}

// The repair steps reach the canvas through this handle. Without a "Fix" child a worn-out building
// is still marked as needing repair, but no request can be shown or pressed.
void BuildController::Awake() {
  Node* fix = GetNode().Find("Fix");
  fixCanvas = fix != nullptr ? fix->GetHandle() : NodeHandle();
  if (fix == nullptr) return;
  if (Node* btn = fix->Find("Canvas/Btn")) {
    if (auto* button = btn->GetComponent<Button>()) button->onClick.AddListener([this] { RequestFix(); });
  }
}

// Without the remapping, a copy's handles into its own subtree would still point at the source
// building, and the copy would show or move the wrong nodes. The handles inside the constructions
// need it as much as the fields do.
void BuildController::OnCloned(const CloneMap& map) {
  for (NodeHandle* handle : {&fixCanvas, &followSpaceship, &curUpgradeModel, &newSpaceship, &buildEffect}) {
    Remap(*handle, map);
  }
  for (Construction& c : constructions_) {
    for (NodeHandle* handle : {&c.model, &c.ship, &c.effect}) Remap(*handle, map);
  }
}

void BuildController::Update() {
  FollowStep();
  const App* app = GetApp();
  if (app != nullptr) IntegrityStep(app->time.GetUnscaledDeltaTime());
}

Node* BuildController::LevelModel(int level) const { return GetNode().FindChild(DataAssets::LevelName(level)); }

// The record must be stored first, because the views below read it without a null check. Only its
// address is kept, so the record has to stay in place for as long as this building uses it.
void BuildController::InitStatus(BuildInfo& info) {
  buildInfo = &info;
  switch (info.status) {
    case BuildStatus::Done:
      DoneView();
      break;
    case BuildStatus::Upgrade:
    case BuildStatus::Poor:
      BuildView();
      break;
    case BuildStatus::Lock:
      break;
  }
  SetModelVisibility();
  // A converter works from its first level on, not only once complete: wreckage drifts in as soon
  // as one level stands, and the ships need somewhere to take it. A level still being built (an
  // unlock during a construction) starts to work when it settles, not here.
  if (buildInfo->curLevel >= 1 && !curUpgradeModel) AdoptConverter(LevelModel(buildInfo->curLevel));
}

void BuildController::BuildView() {
  BuildingsManager* station = Station();
  Node* tip = GetNode().FindChild("Tip");
  if (station == nullptr || station->BuildTipTemplate() == nullptr || tip == nullptr) return;
  Node& marker = ObjectPool::Instance().Spawn(kTipPool, *station->BuildTipTemplate(), tip);
  marker.SetLocalPosition(glm::vec3(0.0f));
}

// A building loaded with its health already used up asks for repair at once. IntegrityStep then
// leaves it alone, since isNeedFix is set.
void BuildController::DoneView() {
  isDone = true;
  if (buildInfo->curHealth <= 0) NeedFix();
}

// Calling this again with the same model changes nothing. The station learns of the new converter
// before the hand-over, so whatever the hand-over asks the station already finds the new one.
void BuildController::AdoptConverter(Node* model) {
  if (buildInfo == nullptr || buildInfo->buildName != BuildName::Converter || model == nullptr) return;
  BuildingsManager* station = Station();
  if (station == nullptr) return;
  Node* previous = station->Converter();
  if (previous == model) return;
  station->SetConverter(model);
  // One converter per building: the level that worked until now hands its work to the new one.
  if (previous != nullptr) PortOf<DriftFieldPort>(GetNode()).HandOverConverter(*previous, *model);
}

// Only switches the current level's model on; models of other levels are left as they are.
void BuildController::SetModelVisibility() {
  if (buildInfo->curLevel < 1) return;
  if (Node* model = LevelModel(buildInfo->curLevel)) model->SetActive(true);
}

// Inactive children are passed over, and the walk ends with the first active marker because
// returning it to the pool may change the child list.
void BuildController::RemoveCreateTip() {
  Node* tip = GetNode().FindChild("Tip");
  if (tip == nullptr) return;
  for (int i = 0; i < tip->GetChildCount(); ++i) {
    Node* marker = tip->GetChild(i);
    if (marker->IsActiveSelf()) {
      ObjectPool::Instance().UnSpawn(marker);
      return;
    }
  }
}

// Acts as well as checks: it records the model under construction, which keeps InitStatus from
// adopting that level as converter too early, and brings out the ship. The ship's handle is kept
// for ConstructionDone, which unlocks it. Without a parking node the ship stays where the fleet
// created it.
void BuildController::IsUnlockNewSpaceship() {
  if (buildInfo == nullptr) return;
  Node* model = LevelModel(buildInfo->curLevel);
  curUpgradeModel = model != nullptr ? model->GetHandle() : NodeHandle();
  if (!buildInfo->isUnlockSpaceship) return;
  Node* ship = PortOf<FleetPort>(GetNode()).CreateDesignatedSpaceship(buildInfo->unlockSpaceshipId);
  newSpaceship = ship != nullptr ? ship->GetHandle() : NodeHandle();
  Node* parking = model != nullptr ? model->Find("NewSpaceshipPos") : nullptr;
  if (ship == nullptr || parking == nullptr) return;
  // Clearing position, rotation and scale after the parenting makes the ship sit exactly on the
  // parking node.
  ship->SetParent(parking, false);
  ship->SetLocalPosition(glm::vec3(0.0f));
  ship->SetLocalEulerAngles(glm::vec3(0.0f));
  ship->SetLocalScale(glm::vec3(1.0f));
}

// Reads the level at the time of the call, so the record must already hold the new level. If
// levels 2 and 3 are bought before a ship leaves, the queue holds 2, 3 and the first ship fetches
// 2 although the record says 3.
void BuildController::LevelBought() {
  if (buildInfo != nullptr) boughtLevels_.push_back(buildInfo->curLevel);
}

// Settling entries are skipped because their ship may already be fetching another level. The
// pointer goes stale once the vector grows or an entry is erased, so it must not be kept across
// frames.
BuildController::Construction* BuildController::ConstructionOf(const Node& ship) {
  const auto it = std::find_if(constructions_.begin(), constructions_.end(),
                               [&ship](const Construction& c) { return c.ship.Get() == &ship && !c.settling; });
  return it != constructions_.end() ? &*it : nullptr;
}

const BuildController::Construction* BuildController::ConstructionOf(const Node& ship) const {
  return const_cast<BuildController*>(this)->ConstructionOf(ship);
}

Node* BuildController::CarriedModel(const Node& ship) const {
  const Construction* c = ConstructionOf(ship);
  return c != nullptr ? c->model.Get() : nullptr;
}

std::vector<const Node*> BuildController::AwayModels() const {
  std::vector<const Node*> away;
  for (const Construction& c : constructions_) {
    if (const Node* model = c.model.Get()) away.push_back(model);
  }
  return away;
}

glm::vec3 BuildController::GetCreateModelPosition(const Node& ship) {
  int level = buildInfo != nullptr ? buildInfo->curLevel : 0;
  if (!boughtLevels_.empty()) {
    level = boughtLevels_.front();
    boughtLevels_.pop_front();
  }
  Construction construction;
  construction.serial = nextSerial_++;
  construction.level = level;
  construction.ship = ship.GetHandle();
  Node* model = LevelModel(level);
  // Without a model for this level, the building's own position serves, so the ship still gets a
  // destination.
  glm::vec3 waiting = GetNode().GetPosition();
  if (model != nullptr) {
    model->SetActive(true);
    // Active but scaled to zero: the model is invisible yet ready to grow.
    model->SetLocalScale(glm::vec3(0.0f));
    glm::vec3 local = model->GetLocalPosition();
    local.z += kWaitingDistance;
    model->SetLocalPosition(local);
    // Read after the move, so the world position includes the waiting distance and the parents'
    // transforms. A model waiting at (5, 0, 60) on a Left building gives the pick-up point (15, 0,
    // 60).
    waiting = model->GetPosition();
    construction.model = model->GetHandle();
    curUpgradeModel = construction.model;
  }
  const glm::vec3 pickUp = waiting + PickUpOffset(direction);
  BuildingsManager* station = Station();
  if (station != nullptr && station->BuildEffect() != nullptr) {
    Node& effect = ObjectPool::Instance().Spawn(kEffectPool, *station->BuildEffect(), nullptr);
    effect.SetPosition(pickUp);
    buildEffect = effect.GetHandle();
    construction.effect = buildEffect;
  }
  // A ship sets out for one level at a time; one that set out again gives up the earlier one.
  std::erase_if(constructions_, [&ship](const Construction& c) { return c.ship.Get() == &ship && !c.settling; });
  constructions_.push_back(std::move(construction));
  return pickUp;
}

// The ship's callback runs first, and the construction is looked up only afterwards, by the ship's
// handle. A second may have passed by then: the ship may be gone, or the vector may have moved its
// entries. Following starts only after growth, so FollowStep does not pull at the model while it
// slides.
void BuildController::GotoSpaceshipPosition(const Node& ship, std::function<void()> callback) {
  const NodeHandle carrier = ship.GetHandle();
  auto grown = [this, carrier, callback = std::move(callback)] {
    if (callback) callback();
    Node* at = carrier.Get();
    Construction* c = at != nullptr ? ConstructionOf(*at) : nullptr;
    if (c == nullptr) return;
    c->following = true;
    isFollowSpaceship = true;
    followSpaceship = carrier;
    if (Node* effect = c->effect.Get()) {
      if (auto* particles = effect->GetComponentInChildren<ParticleSystem>(true)) particles->Stop();
    }
  };
  const Construction* c = ConstructionOf(ship);
  Node* model = c != nullptr ? c->model.Get() : nullptr;
  Tweens* tweens = GetApp() != nullptr ? GetApp()->tweens.get() : nullptr;
  if (model == nullptr || tweens == nullptr) {
    // Nothing to grow: the ship still takes its load so that its order goes on.
    grown();
    return;
  }
  // Relative to where the model waits: from local z 60 it slides to 50. Both tweens last equally
  // long, so the slide ends with the growth that triggers the hand-over.
  tweens->LocalMoveZ(*model, kGrowSlide, kGrowSeconds).SetRelative();
  tweens->Scale(*model, 1.0f, kGrowSeconds).OnComplete(std::move(grown));
}

void BuildController::FollowStep() {
  for (const Construction& c : constructions_) {
    Node* model = c.model.Get();
    const Node* ship = c.ship.Get();
    if (!c.following || model == nullptr || ship == nullptr) continue;
    const glm::vec3 shipAt = ship->GetPosition();
    // Only x and z come from the ship. A model or ship that no longer exists is skipped above.
    model->SetPosition({shipAt.x, model->GetPosition().y, shipAt.z});
  }
}

// Ends following before the settling tween starts; otherwise FollowStep would drag the model back
// to the ship each frame. A ship without a construction here keeps serial 0, which matches no
// entry since serials start at 1, and completion runs at once with the current level's model.
void BuildController::Upgrading(const Node& ship) {
  Construction* c = ConstructionOf(ship);
  Node* model = nullptr;
  int serial = 0;
  if (c != nullptr) {
    c->following = false;
    c->settling = true;
    model = c->model.Get();
    serial = c->serial;
  }
  // Recomputed over the whole list, because another ship may still be carrying a level for this
  // building.
  isFollowSpaceship =
      std::any_of(constructions_.begin(), constructions_.end(), [](const Construction& k) { return k.following; });
  Tweens* tweens = GetApp() != nullptr ? GetApp()->tweens.get() : nullptr;
  // Settled, the model is part of the station again before the station measures itself anew.
  // For a converter, the model that settles is the level that takes over the work.
  const NodeHandle settling = model != nullptr ? model->GetHandle() : NodeHandle();
  auto settled = [this, serial, settling] {
    // Erased by serial, not by ship: within the settling time the same ship may have set out
    // again, and that newer entry must survive.
    std::erase_if(constructions_, [serial](const Construction& k) { return k.serial == serial; });
    ConstructionDone(settling ? settling.Get() : LevelModel(buildInfo != nullptr ? buildInfo->curLevel : 0));
  };
  if (model == nullptr || tweens == nullptr) {
    settled();
    return;
  }
  // The building's local origin is the resting place, which undoes both the waiting distance and
  // the ride.
  tweens->LocalMove(*model, glm::vec3(0.0f), kSettleSeconds).OnComplete(std::move(settled));
}

// Expects the finished construction to be out of the list already, so that AwayModels no longer
// names its model when BuildDone runs. isDone alone does not start the wear: IntegrityStep also
// wants the status Done, so a building with levels left to buy does not lose health.
void BuildController::ConstructionDone(Node* settled) {
  BuildingsManager* station = Station();
  if (buildInfo != nullptr && buildInfo->isUnlockSpaceship) {
    PortOf<FleetPort>(GetNode()).UnlockSpaceship(newSpaceship.Get());
  }
  if (station != nullptr) station->BuildDone();
  isDone = true;
  if (buildInfo != nullptr && buildInfo->buildName == BuildName::Converter) {
    PortOf<DriftFieldPort>(GetNode()).EnableWreckage();
  }
  AdoptConverter(settled);
  if (!LocalData::gameInit) PortOf<GuidancePort>(GetNode()).NotifyNoviceDrift();
  for (int i = 0; i < GetNode().GetChildCount(); ++i) {
    Node* child = GetNode().GetChild(i);
    if (child->GetName() == kGhostName && child->IsActiveSelf()) {
      child->SetActive(false);
      break;
    }
  }
}

// With 0.4 s carried over and a frame of 2.8 s, 3.2 s are due: three points are taken and 0.2 s
// stays for the next frame.
void BuildController::IntegrityStep(float unscaledSeconds) {
  if (!isDone || buildInfo == nullptr || buildInfo->status != BuildStatus::Done || buildInfo->isNeedFix) return;
  // The time past a point carries over, so the building loses one point a second of real time
  // whatever the frame time; a long frame may carry several.
  tempTime += unscaledSeconds;
  if (tempTime < kIntegrityTick) return;
  const double due = std::floor(tempTime / kIntegrityTick);
  tempTime -= due * kIntegrityTick;
  // Caps the loss at the health left, so 2 points against 3 due end at 0 rather than -1. The cap
  // also keeps the cast to int in range after a very long frame.
  const double left = std::max(buildInfo->curHealth, 1);
  buildInfo->curHealth -= static_cast<int>(std::min(due, left));
  if (buildInfo->curHealth <= 0) NeedFix();
  if (BuildingsManager* station = Station()) station->NoteWear();
}

// Setting the flag stops further wear until FixDone clears it. Callers must have checked that the
// record exists.
void BuildController::NeedFix() {
  buildInfo->isNeedFix = true;
  if (Node* fix = fixCanvas.Get()) fix->SetActive(true);
}

// Hiding the canvas keeps the button from ordering a second ship. isNeedFix stays set while the
// ship is on its way, so the wear remains paused.
void BuildController::RequestFix() {
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  Node* fix = fixCanvas.Get();
  if (fix == nullptr) return;
  fix->SetActive(false);
  PortOf<FleetPort>(GetNode()).InsertGotoFix(*fix);
}

void BuildController::FixDone() {
  if (buildInfo != nullptr) {
    buildInfo->isNeedFix = false;
    buildInfo->curHealth = buildInfo->maxHealth;
  }
  // The repaired building's wear starts afresh.
  tempTime = 0.0;
  // Saved only after health and flag are restored, so the stored record shows the repaired
  // building.
  SaveStation();
  if (Node* fix = fixCanvas.Get()) fix->SetActive(false);
}

void BuildController::SaveStation() const {
  if (BuildingsManager* station = Station()) station->SaveBuildData();
}

// Without an app, UI or input, the pointer counts as not over the UI, so a tap is not held back
// for that reason.
bool BuildController::PointerOverUi() const {
  App* app = GetApp();
  if (app == nullptr || !app->ui || !app->input) return false;
  UiSystem& ui = *app->ui;
  const glm::ivec2 screen = app->screenSize;
  return Utils::IsPointerOverUi(app->input->GetPointerPosition(), [app, &ui, screen](const UiPointerEvent& e) {
    return ui.RaycastAll(app->scenes, e.position, screen).size();
  });
}

bool BuildController::OnTapped() {
  if (buildInfo == nullptr) return false;
  if (!OpensFastBuild(buildInfo->status, PointerOverUi(), LocalData::gameInit)) return false;
  BuildingsManager* station = Station();
  if (station == nullptr) return false;
  station->OpenFastBuild(*this);
  return true;
}

void BuildController::Dump(nlohmann::json& out) const {
  out["id"] = id;
  out["direction"] = static_cast<int>(direction);
  // A building not yet given its record (a template, a copy before the station stands) has
  // nothing more to tell.
  if (buildInfo == nullptr) return;
  out["curLevel"] = buildInfo->curLevel;
  out["status"] = static_cast<int>(buildInfo->status);
  out["curHealth"] = buildInfo->curHealth;
  out["isNeedFix"] = buildInfo->isNeedFix;
  out["isDone"] = isDone;
  const Node* fix = fixCanvas.Get();
  out["fixShown"] = fix != nullptr && fix->IsActiveSelf();
  nlohmann::json models = nlohmann::json::array();
  for (int i = 0; i < GetNode().GetChildCount(); ++i) {
    const Node* child = GetNode().GetChild(i);
    // Compares at position 0 only, so this is a prefix test: a name with "Level" further in does
    // not count.
    if (child->GetName().rfind("Level", 0) == 0 && child->IsActiveSelf()) models.push_back(child->GetName());
  }
  out["activeModels"] = std::move(models);
  nlohmann::json waiting = nlohmann::json::array();
  for (int level : boughtLevels_) waiting.push_back(level);
  out["levelsWaiting"] = std::move(waiting);
  nlohmann::json underWay = nlohmann::json::array();
  for (const Construction& c : constructions_) {
    const Node* ship = c.ship.Get();
    underWay.push_back({{"level", c.level},
                        {"ship", ship != nullptr ? ship->GetPath() : std::string()},
                        {"following", c.following},
                        {"settling", c.settling}});
  }
  out["constructions"] = std::move(underWay);
}

}  // namespace dy
