/*
 * Runs the drift field of a scene: each frame it advances one spawn timer per kind, places new
 * objects beside the station and turns a tap into a fleet order or an opened reward page. Update
 * drives it all: Tick claims a place under the cap, CreateDrift fills or returns it, and RayCheck
 * handles the pointer. The tank page is one reusable sequence whose complete and rewind callbacks
 * show and lock the decline button, while the rewarded ad's finish event leads to the payout.
 * Start must find the station already built, and OnDestroy undoes the ad subscriptions Start made.
 */
#include "drift/DriftManager.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "drift/DriftController.h"
#include "drift/DriftFlash.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/random/Random.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTweens.h"
#include "station/BaseUtils.h"
#include "station/BuildingsManager.h"
#include "util/Utils.h"

namespace dy {
namespace {

constexpr const char* kNoThanksPath = "Content/NoThanks";
// Shared by the delayed fade and the Kill on closing, so the fade can be found without keeping a
// reference to it.
constexpr const char* kNoThanksTweenId = "NotAd";
// Opening takes 0.5 s in all: 0.1 s of delay, then 0.4 s of fade and scale. The decline button
// becomes pressable 1.9 s after that, once its own delay of 1.5 s and fade of 0.4 s have run.
constexpr float kPageDelay = 0.1f;
constexpr float kPageDuration = 0.4f;
constexpr float kBackdropAlpha = 0.5f;
constexpr float kNoThanksDelay = 1.5f;
constexpr float kNoThanksFade = 0.4f;

void SetCanvas(const Ref<Canvas>& canvas, bool on) {
  if (Canvas* c = canvas.Get()) c->SetEnabled(on);
}

void SetNoThanks(Node& noThanks, float alpha, bool clickable) {
  if (auto* group = noThanks.GetComponent<CanvasGroup>()) {
    group->alpha = alpha;
    // The group's own lock too: a button under a locked group cannot be pressed.
    group->interactable = clickable;
  }
  if (auto* button = noThanks.GetComponent<Button>()) button->interactable = clickable;
}

// Names the page's state for the dump from the sequence alone. A sequence at rest is open only
// when it stands at its end; rewound or never built, it reads as closed.
const char* PageState(const Sequence& anim) {
  if (!anim.IsActive()) return "closed";
  if (anim.IsPlaying()) return anim.IsBackwards() ? "closing" : "opening";
  return anim.IsComplete() ? "open" : "closed";
}

}  // namespace

// Null when there is no app; the callers then build or kill nothing.
Tweens* DriftManager::GetTweens() const {
  App* app = GetApp();
  return app != nullptr ? app->tweens.get() : nullptr;
}

// ---- Scene start and the frame ---------------------------------------------------------------

void DriftManager::Awake() { Singleton<DriftManager>::Awake(); }

void DriftManager::Start() {
  // Looks once at the saved buildings. Later changes have to come through SetIsWreckage or another
  // call of this method.
  GetIsUnlockConverter();
  AdPort& ads = PortOf<AdPort>(GetNode());
  // Gives the button a state at once, so it need not wait for the first refresh event.
  RefreshAdBtn(ads.RewardIsLoaded());
  // Both listeners capture a bare this and are registered under this object, which is the key
  // OnDestroy removes them by.
  ads.AddRefreshAdBtn(*this, [this](bool isLoaded) { RefreshAdBtn(isLoaded); });
  ads.AddRewardAdFinish(*this, [this](ShowAdType adType) { RewardAdFinish(adType); });
}

void DriftManager::OnDestroy() {
  AdPort& ads = PortOf<AdPort>(GetNode());
  // Must happen before this object goes, as the port would otherwise keep callbacks into a
  // destroyed manager.
  ads.RemoveRefreshAdBtn(*this);
  ads.RemoveRewardAdFinish(*this);
  Singleton<DriftManager>::OnDestroy();
}

void DriftManager::GetIsUnlockConverter() {
  const BuildingsManager* station = BuildingsManager::Instance();
  if (station == nullptr) return;
  for (const BuildInfo& info : station->BuildData().levelBuildData) {
    if (info.buildName != BuildName::Converter) continue;
    // Level 0 is a converter not yet built. The flag is only ever raised here, never cleared, and
    // the first converter entry decides.
    if (info.curLevel > 0) isWreckage = true;
    return;
  }
}

void DriftManager::Update() {
  // Until the game is initialised neither timers nor taps run, so no spawn time builds up
  // meanwhile.
  if (!LocalData::gameInit) return;
  for (SpawnKind& kind : kinds) {
    // Spawns is asked first, so the wreckage timer does not move while wreckage is barred; the
    // first piece comes a full 60 s of game time after it is allowed.
    if (Spawns(kind) && Tick(kind)) CreateDrift(kind.type);
  }
  RayCheck();
}

DriftManager::SpawnKind* DriftManager::Kind(DriftType type) {
  for (SpawnKind& kind : kinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

const DriftManager::SpawnKind* DriftManager::Kind(DriftType type) const {
  // The search changes nothing, so the const form can borrow the other one and hand its result
  // back as const.
  return const_cast<DriftManager*>(this)->Kind(type);
}

bool DriftManager::Spawns(const SpawnKind& kind) const { return kind.type != DriftType::Wreckage || isWreckage; }

bool DriftManager::Tick(SpawnKind& kind) {
  // At the cap the timer stands still, so a freed place is filled once the rest of the period
  // has run, not at once.
  if (kind.num >= kind.cap) return false;
  const App* app = GetApp();
  kind.time += app != nullptr ? app->time.GetDeltaTime() : 0.0f;
  // With a period of 8 s, a timer at 7.9 s and a frame of 0.3 s, the sum is 8.2 s: an object is
  // due and 0.2 s stays on the timer. One call yields at most one object, however long the frame
  // was.
  if (kind.time < kind.period) return false;
  // What the frame ran past the period counts towards the next object.
  kind.time -= kind.period;
  // The place is taken before the object exists; CreateDrift gives it back if it has no template
  // to spawn from.
  ++kind.num;
  return true;
}

void DriftManager::DestroyDrift(DriftType type) {
  if (SpawnKind* kind = Kind(type)) kind->num = std::max(0, kind->num - 1);
}

// ---- Spawning ----------------------------------------------------------------------------------

void DriftManager::Remember(Node& object) {
  // Handles of destroyed nodes are dropped here, so the list does not grow with dead entries.
  std::erase_if(objects_, [](const NodeHandle& h) { return !h; });
  // The pool can hand out a node that was listed on an earlier spawn; it keeps its old position
  // and is not listed twice.
  const auto known =
      std::find_if(objects_.begin(), objects_.end(), [&](const NodeHandle& h) { return h.Get() == &object; });
  if (known == objects_.end()) objects_.push_back(object.GetHandle());
}

std::vector<Node*> DriftManager::DriftObjects() const {
  std::vector<Node*> out;
  for (const NodeHandle& h : objects_) {
    // Nodes resting in the pool are still included; a caller that wants only the live ones must
    // check whether they are active.
    if (Node* n = h.Get(); n != nullptr && !n->IsPendingDestroy()) out.push_back(n);
  }
  return out;
}

glm::vec3 DriftManager::SidePosition(Direction side, float distance) {
  App& app = RequireApp();
  const BuildingsManager* station = BuildingsManager::Instance();
  // SpaceStationLength is used as a half extent, added on both sides of the centre. With centre x
  // 0, length 10 and distance 8, Left gives x = -18 and Right x = 18, with z drawn between the
  // other two edges. Without a station the rectangle shrinks to the origin.
  const glm::vec3 c = station != nullptr ? station->SpaceStationCenter() : glm::vec3(0.0f);
  const glm::vec3 l = station != nullptr ? station->SpaceStationLength() : glm::vec3(0.0f);
  const float minX = c.x - l.x;
  const float maxX = c.x + l.x;
  const float minZ = c.z - l.z;
  const float maxZ = c.z + l.z;
  switch (side) {
    case Direction::Left:
      return {minX - distance, 0.0f, app.random.Range(minZ, maxZ)};
    case Direction::Right:
      return {maxX + distance, 0.0f, app.random.Range(minZ, maxZ)};
    case Direction::Top:
      return {app.random.Range(minX, maxX), 0.0f, maxZ + distance};
    case Direction::Down:
    // A value outside the four sides is placed as Down, so a position always comes back.
    default:
      return {app.random.Range(minX, maxX), 0.0f, minZ - distance};
  }
}

// The draws come in a fixed order: template, the tank's axis and sign, heading, side, distance,
// place along the side. Moving one changes what a given random sequence produces.
Node* DriftManager::CreateDrift(DriftType type) {
  App& app = RequireApp();
  const SpawnKind* kind = Kind(type);
  if (kind == nullptr) return nullptr;
  // A single template takes no draw, so the random sequence is the same as with no choice.
  const Node* model = nullptr;
  if (kind->templates.size() == 1) {
    model = kind->templates.front();
  } else if (!kind->templates.empty()) {
    // Relies on the integer Range leaving out its upper bound; otherwise the index could run past
    // the last template.
    model = kind->templates[static_cast<size_t>(app.random.Range(0, static_cast<int>(kind->templates.size())))];
  }
  // A kind without a template still took its place under the cap; give it back.
  if (model == nullptr) {
    DestroyDrift(type);
    return nullptr;
  }

  glm::vec3 tilt{0.0f};
  if (type == DriftType::MaterialTank) {
    // Two draws give a tank one of four leans: 30 degrees either way about z when axis is 1, about
    // x otherwise.
    const int axis = app.random.Range(0, 2);
    const float angle = app.random.Range(0, 2) == 1 ? kTankTilt : -kTankTilt;
    tilt = axis == 1 ? glm::vec3(0.0f, 0.0f, angle) : glm::vec3(angle, 0.0f, 0.0f);
  }

  Node& node = ObjectPool::Instance().Spawn(kind->pool, *model, &GetNode());
  Remember(node);
  node.SetLocalEulerAngles({0.0f, static_cast<float>(app.random.Range(0, 360)), 0.0f});
  // Written for every kind, with zero for all but tanks, so that a reused object keeps no old
  // tilt. The tilt goes on the child because the node itself carries the heading.
  if (Node* shape = node.FindChild("Model")) shape->SetLocalEulerAngles(tilt);

  // Yields 0 to 3, which is cast straight to a side, so Direction's values have to match that
  // range.
  const auto side = static_cast<Direction>(app.random.Range(0, 4));
  const float distance = app.random.Range(kMinSideDistance, kMaxSideDistance);
  node.SetLocalPosition(SidePosition(side, distance));
  // Comes after the position is set, so the object starts moving from its new place and not from
  // where the pool left it.
  if (auto* drift = node.GetComponent<DriftController>()) drift->StartMove(side, type);
  return &node;
}

Node* DriftManager::CreateNoviceDrift() {
  // Can be dereferenced because the kinds table has a row for Meteorite.
  SpawnKind& meteorites = *Kind(DriftType::Meteorite);
  // Takes the first template without a random draw, so the tutorial looks the same each time.
  if (meteorites.templates.empty() || meteorites.templates.front() == nullptr) return nullptr;
  Node& node = ObjectPool::Instance().Spawn(meteorites.pool, *meteorites.templates.front(), &GetNode());
  Remember(node);
  node.SetLocalPosition(kNovicePosition);
  // Counted as a meteorite, as its switch-off after delivery will lower the meteorite count.
  if (auto* drift = node.GetComponent<DriftController>()) drift->driftType = DriftType::Meteorite;
  // Raised by hand, since this object does not pass through Tick, which counts the others.
  ++meteorites.num;
  return &node;
}

// ---- Taps --------------------------------------------------------------------------------------

void DriftManager::RayCheck() {
  App* app = GetApp();
  if (app == nullptr || !app->input || !app->physics) return;
  if (!app->input->GetMouseButtonDown()) return;
  const glm::vec2 pointer = app->input->GetPointerPosition();
  // UI is tested before the world, so pressing a button does not also pick up an object behind it.
  if (app->ui) {
    UiSystem& ui = *app->ui;
    const glm::ivec2 screen = app->screenSize;
    const bool overUi = Utils::IsPointerOverUi(
        pointer, [&](const UiPointerEvent& e) { return ui.RaycastAll(app->scenes, e.position, screen).size(); });
    if (overUi) return;
  }
  const Camera* camera = Camera::FindMain(app->scenes);
  if (camera == nullptr) return;
  const Ray ray = camera->ScreenPointToRay(pointer, glm::vec2(app->screenSize));
  // Physics takes a bit mask and not a layer number: layer 3, for example, becomes 8. Colliders on
  // other layers neither hit nor block the tap.
  const auto hit = app->physics->Raycast(ray, kTapReach, 1 << BaseUtils::DriftLayer);
  if (!hit || hit->node == nullptr) return;
  // The body may sit above the collider that was hit: the drift object is the tagged node.
  Node* target = hit->node;
  while (target != nullptr && target->GetComponent<DriftController>() == nullptr) target = target->GetParent();
  // With no controller anywhere above, the hit node itself is judged by its tag.
  if (target == nullptr) target = hit->node;

  // A tank needs no ship: it goes back to the pool at once and the page opens in its place.
  if (target->CompareTag("MaterialTank")) {
    ObjectPool::Instance().UnSpawn(target);
    OpenMaterialTankPage();
    return;
  }
  if (!target->CompareTag("Meteorite") && !target->CompareTag("Wreckage")) return;
  LocalData::driftCount += 1;
  PortOf<SoundPort>(GetNode()).GetDriftSound();
  // Controller and flash are each optional; a tagged object without them is still sent to the
  // fleet as a target.
  if (auto* drift = target->GetComponent<DriftController>()) drift->BeCollected();
  if (auto* flash = target->GetComponent<DriftFlash>()) flash->StartObjectFlash();
  if (SpaceshipManager* fleet = SpaceshipManager::Instance())
    fleet->InsertOperationCommand(SpaceshipStatus::GotoCollection, target);
}

// ---- The material tank page --------------------------------------------------------------------

void DriftManager::OpenMaterialTankPage() {
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  const BuildingsManager* station = BuildingsManager::Instance();
  const int baseIncome = station != nullptr ? station->BuildData().baseIncome : 0;
  // Worked out anew at each opening and kept, so the amount paid later is the one shown on the
  // page. It starts from ten times the base income: 50 gives 500 before the multiplier is applied.
  materialTankRewardNum = Utils::MultipliedIncome(baseIncome * 10.0, LocalData::multiplier);
  if (Text* text = materialTankRewardText.Get())
    text->SetText("+" + Utils::CoinUnit(std::to_string(materialTankRewardNum)));
  Node* page = materialTankPage.Get();
  if (page == nullptr) return;
  // The sequence is kept after its first build, so later openings skip this block and the button
  // does not gain a second listener, which would ask for the ad twice per press.
  if (!materialTankAnim.IsActive()) {
    BuildMaterialTankAnim(*page);
    if (Button* button = materialTankRewardBtn.Get()) {
      const Ref<DriftManager> self(this);
      button->onClick.AddListener([self] {
        // The reward comes, if at all, through the facade's event.
        if (DriftManager* m = self.Get()) PortOf<AdPort>(m->GetNode()).ShowRewardedAd(ShowAdType::Drift);
      });
    }
  }
  materialTankAnim.PlayForward();
}

void DriftManager::BuildMaterialTankAnim(Node& page) {
  Tweens* tweens = GetTweens();
  if (tweens == nullptr) return;
  // Paused so that nothing moves until PlayForward is called, after all callbacks are in place.
  Sequence sequence = tweens->NewSequence().Pause();
  if (Node* bg = page.Find("Bg")) {
    if (auto* image = bg->GetComponent<Image>())
      sequence.Insert(0.0f, UiTweens::Fade(*tweens, *image, kBackdropAlpha, kPageDuration));
  }
  if (Node* content = page.Find("Content")) {
    sequence.Insert(0.0f, tweens->Scale(*content, 1.0f, kPageDuration).SetEase(Ease::OutBack));
  }
  // Added after the two inserts, so it pushes both of them back by the same 0.1 s and they still
  // start together.
  sequence.PrependInterval(kPageDelay);
  // Kept to be replayed, and on real time like every page.
  sequence.SetAutoKill(false).SetUpdate(true).SetTarget(page.GetHandle());
  // The callbacks hold weak references and look them up when they fire, because the kept sequence
  // may outlast the canvas or this manager.
  const Ref<Canvas> canvas = page.GetComponent<Canvas>();
  const Ref<DriftManager> self(this);
  sequence.OnPlay([canvas] { SetCanvas(canvas, true); });
  sequence.OnComplete([self] {
    if (DriftManager* m = self.Get()) m->OnMaterialTankOpened();
  });
  // Reached when the backward play arrives at the start, so the canvas stays visible throughout
  // the closing animation.
  sequence.OnRewind([canvas, self] {
    SetCanvas(canvas, false);
    if (DriftManager* m = self.Get()) m->OnMaterialTankClosed();
  });
  materialTankAnim = sequence;
}

void DriftManager::OnMaterialTankOpened() {
  Tweens* tweens = GetTweens();
  Node* page = materialTankPage.Get();
  Node* noThanks = page != nullptr ? page->Find(kNoThanksPath) : nullptr;
  auto* group = noThanks != nullptr ? noThanks->GetComponent<CanvasGroup>() : nullptr;
  if (tweens == nullptr || group == nullptr) return;
  // The fade ends about two seconds later, when the node may be gone; a handle can be tested then,
  // a bare pointer could not.
  const NodeHandle handle = noThanks->GetHandle();
  UiTweens::Fade(*tweens, *group, 1.0f, kNoThanksFade)
      .SetDelay(kNoThanksDelay)
      .SetId(kNoThanksTweenId)
      .OnComplete([handle] {
        if (Node* n = handle.Get()) SetNoThanks(*n, 1.0f, true);
      });
}

void DriftManager::OnMaterialTankClosed() {
  // A fade still pending would otherwise finish after the page has closed and leave the decline
  // button shown and pressable for the next opening.
  if (Tweens* tweens = GetTweens()) tweens->Kill(kNoThanksTweenId);
  Node* page = materialTankPage.Get();
  if (Node* noThanks = page != nullptr ? page->Find(kNoThanksPath) : nullptr) SetNoThanks(*noThanks, 0.0f, false);
}

void DriftManager::CloseMaterialTankPage() {
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  // Only starts the closing; the canvas and the decline button are reset by the rewind callback.
  materialTankAnim.PlayBackwards();
}

void DriftManager::GetMaterialTankReward() {
  CloseMaterialTankPage();
  const int amount = materialTankRewardNum;
  // The tank counts for its mission when the reward's coins pay, in the same save action.
  const Ref<DriftManager> self(this);
  PortOf<RewardPort>(GetNode()).GetCoinAnim(amount, MoneySource::MaterialTank, [self] {
    if (DriftManager* m = self.Get()) PortOf<MissionPort>(m->GetNode()).HandleMissionData(MissionType::MaterialTank, 1);
  });
}

void DriftManager::RefreshAdBtn(bool isLoaded) {
  // When IsNotAd holds, the button works even with nothing loaded.
  const bool usable = isLoaded || PortOf<AdPort>(GetNode()).IsNotAd();
  Button* button = materialTankRewardBtn.Get();
  if (button == nullptr) return;
  button->interactable = usable;
  // The AdLoad child is the reverse of the button: visible exactly while it cannot be pressed.
  if (Node* waiting = button->GetNode().FindChild("AdLoad")) waiting->SetActive(!usable);
}

void DriftManager::RewardAdFinish(ShowAdType adType) {
  if (adType == ShowAdType::Drift) GetMaterialTankReward();
}

// ---- State dump --------------------------------------------------------------------------------

void DriftManager::Dump(nlohmann::json& out) const {
  // Keyed by the kind's field names: "meteoriteNum", "wreckageTime", ...
  for (const SpawnKind& kind : kinds) {
    const std::string name(DriftTypeFieldName(kind.type));
    out[name + "Num"] = kind.num;
    out[name + "Time"] = kind.time;
  }
  out["isWreckage"] = isWreckage;
  out["materialTankRewardNum"] = materialTankRewardNum;
  out["materialTankPage"] = PageState(materialTankAnim);
  // Indexed by DriftType's values 0 to 2. Counted from the active objects themselves, so the dump
  // can be compared with the running counts; a resource block, value 3, is kept out by the range
  // check.
  int live[3] = {0, 0, 0};
  nlohmann::json objects = nlohmann::json::array();
  for (const Node* node : DriftObjects()) {
    nlohmann::json entry;
    entry["path"] = node->GetPath();
    entry["tag"] = node->GetTag();
    entry["layer"] = node->GetLayer();
    entry["active"] = node->IsActiveInHierarchy();
    if (const auto* drift = node->GetComponent<DriftController>()) {
      entry["type"] = static_cast<int>(drift->driftType);
      entry["taken"] = drift->IsCollection();
      entry["drifting"] = drift->IsMove();
      entry["age"] = drift->TempTime();
      const int t = static_cast<int>(drift->driftType);
      if (node->IsActiveInHierarchy() && t >= 0 && t < 3) ++live[t];
    }
    if (const auto* flash = node->GetComponent<DriftFlash>()) entry["flashing"] = flash->IsFlash();
    objects.push_back(entry);
  }
  out["objects"] = objects;
  out["liveMeteorites"] = live[0];
  out["liveWreckage"] = live[1];
  out["liveMaterialTanks"] = live[2];
}

void DriftManagerSpawner::LowerLiveCount(DriftType type) {
  if (DriftManager* field = DriftManager::Instance()) field->DestroyDrift(type);
}

Node* DriftManagerSpawner::SpawnerNode() {
  DriftManager* field = DriftManager::Instance();
  return field != nullptr ? &field->GetNode() : nullptr;
}

}  // namespace dy
