/*
 * Sets up three reward managers, for missions, sign-in and random events, and binds the two ports
 * that link them with the menus and with those who report mission progress. Each manager is added
 * to a switched-off node, given its data, canvas parts and button listeners, and switched on last,
 * so it is never active half-filled. Canvas paths are looked up once, while building, so the pages
 * must exist by then. A missing page, sprite, template or data asset leaves its field empty and
 * the rest is still built.
 */
#include "scenes/MainSceneRewards.h"

#include <memory>
#include <string>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "rewards/EventController.h"
#include "rewards/MissionManager.h"
#include "rewards/RandomEvents.h"
#include "rewards/RewardsPorts.h"
#include "rewards/SignInManager.h"
#include "station/DataAssets.h"
#include "ui/MenuManager.h"

namespace dy {
namespace {

constexpr const char* kSignInLight = "ui/SignInLight";
constexpr const char* kEventBubble = "ui/EventBubble";
constexpr const char* kEventCountdown = "ui/EventCountdown";
// Also the prefix of the paths of the page's two buttons, so moving the page in the canvas means
// changing just this line.
constexpr const char* kEventPage = "Canvas/EventDetail";

// Without a menu manager the page calls do nothing, and coins go to the port's own default so that
// the amount is still handled.
class MenuPages : public RewardsMenuPort {
 public:
  void OpenMissionDetail() override {
    if (MenuManager* m = MenuManager::Instance()) m->OpenMissionDetail();
  }
  void OpenSignInPage() override {
    if (MenuManager* m = MenuManager::Instance()) m->OpenSignInPage();
  }
  void CloseSignInPage() override {
    if (MenuManager* m = MenuManager::Instance()) m->CloseSignInPage();
  }
  void OpenOfflineRevenuePage() override {
    if (MenuManager* m = MenuManager::Instance()) m->OpenOfflineRevenuePage();
  }
  void CloseOfflineRevenuePage() override {
    if (MenuManager* m = MenuManager::Instance()) m->CloseOfflineRevenuePage();
  }
  void OpenEventDetail() override {
    if (MenuManager* m = MenuManager::Instance()) m->OpenEventDetail();
  }
  void CloseEventDetail() override {
    if (MenuManager* m = MenuManager::Instance()) m->CloseEventDetail();
  }
  void CoinMoveAnim(int amount, MoneySource source) override {
    if (MenuManager* m = MenuManager::Instance()) {
      m->CoinMoveAnim({0.0f, 0.0f}, AssetType::Money, amount, nullptr, source);
    } else {
      RewardsMenuPort::CoinMoveAnim(amount, source);
    }
  }
  // Reads as false without a menu manager. The flag lives in the menus, so a value set while they
  // are absent is not remembered.
  bool IsDoubleReward() override {
    const MenuManager* m = MenuManager::Instance();
    return m != nullptr && m->IsDoubleReward();
  }
  void SetIsDoubleReward(bool value) override {
    if (MenuManager* m = MenuManager::Instance()) m->SetIsDoubleReward(value);
  }
};

// Progress reported while no mission manager exists is dropped, not kept for later.
class DailyMissions : public MissionPort {
 public:
  void HandleMissionData(MissionType type, int doneNum) override {
    if (MissionManager* m = MissionManager::Instance()) m->HandleMissionData(type, doneNum);
  }
};

// A path that finds nothing gives an empty handle instead of an error, so whoever uses the field
// must check it.
NodeHandle HandleAt(Scene& scene, const std::string& path) {
  Node* node = scene.Find(path);
  return node != nullptr ? node->GetHandle() : NodeHandle();
}

// Null means either that the node is missing or that it has no such component; callers treat both
// alike and skip the wiring.
template <class T>
T* ComponentAt(Scene& scene, const std::string& path) {
  Node* node = scene.Find(path);
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

std::shared_ptr<const Sprite> SpriteOf(Scene& scene, const char* name) {
  App* app = scene.GetApp();
  return app != nullptr && app->ui ? app->ui->GetSprite(name) : nullptr;
}

// Returns the manager with its node still switched off. The caller must fill its fields and then
// call GetNode().SetActive(true), or the manager stays inactive.
template <class T>
T& CreateManager(Scene& scene, const char* name) {
  Node& node = scene.CreateNode(name);
  node.SetActive(false);
  return node.AddComponent<T>();
}

void BuildMissions(Scene& scene, const DataAssets& assets) {
  auto& missions = CreateManager<MissionManager>(scene, "MissionManager");
  // A failed load gives an empty list, so the manager still starts, just without missions.
  missions.missionInfos = assets.Load<std::vector<MissionInfo>>("Missions").value_or(std::vector<MissionInfo>{});
  missions.content = HandleAt(scene, "Canvas/MissionDetail/Content/List");
  missions.openBtn = HandleAt(scene, "Canvas/BottomBtn/MissionBtn");
  missions.countdown = ComponentAt<Text>(scene, "Canvas/MissionDetail/Content/Countdown/Text");
  if (auto* open = ComponentAt<Button>(scene, "Canvas/BottomBtn/MissionBtn")) {
    // Captures nothing and finds the manager at the click, so the button holds no pointer that
    // could go stale.
    open->onClick.AddListener([] {
      if (MissionManager* m = MissionManager::Instance()) m->OpenDetail();
    });
  }
  missions.GetNode().SetActive(true);
}

void BuildSignIn(Scene& scene, const DataAssets& assets) {
  auto& signIn = CreateManager<SignInManager>(scene, "SignInManager");
  signIn.sevenDayRewards =
      assets.Load<std::vector<SignInReward>>("SevenDayRewards").value_or(std::vector<SignInReward>{});
  // Day seven and the other days share one background sprite; the two fields let them differ
  // without touching the manager.
  signIn.normalActiveBg = SpriteOf(scene, "SlotBgActive");
  signIn.day7ActiveBg = SpriteOf(scene, "SlotBgActive");
  signIn.list = HandleAt(scene, "Canvas/SignInPage/Content/List");
  signIn.offlineRevenue = HandleAt(scene, "Canvas/OfflineRevenuePage");
  App* app = scene.GetApp();
  const PrefabLibrary* library = app != nullptr ? app->prefabs.get() : nullptr;
  signIn.lightTemplate = library != nullptr ? library->Get(kSignInLight) : nullptr;
  if (signIn.lightTemplate == nullptr) Log::Line(std::string("Main: no template \"") + kSignInLight + "\", left out");
  // The side button opens the calendar when a claim is open.
  if (auto* daily = ComponentAt<Button>(scene, "Canvas/HandleBtn/SignInBtn")) {
    daily->onClick.AddListener([] {
      if (SignInManager* m = SignInManager::Instance()) m->ShowSignIn();
    });
  }
  signIn.GetNode().SetActive(true);
}

// The same log line covers a missing app, a missing library and an unknown name; the caller gets
// null in all three cases.
const Node* TemplateOf(Scene& scene, const char* name) {
  App* app = scene.GetApp();
  const PrefabLibrary* library = app != nullptr ? app->prefabs.get() : nullptr;
  const Node* model = library != nullptr ? library->Get(name) : nullptr;
  if (model == nullptr) Log::Line(std::string("Main: no template \"") + name + "\", left out");
  return model;
}

void BuildRandomEvents(Scene& scene) {
  Node& node = scene.CreateNode("RandomEvents");
  node.SetActive(false);
  auto& events = node.AddComponent<RandomEvents>();
  events.itemTemplate = TemplateOf(scene, kEventBubble);
  events.createParent = HandleAt(scene, "Canvas/RandomEvents");
  events.createCountdownTemplate = TemplateOf(scene, kEventCountdown);
  events.createCountdownParent = HandleAt(scene, "Canvas/CountdownArea");
  // The three lists are filled in step, so index 0 is the double speed picture and index 1 the
  // double reward picture in each. A sprite that is not found is still pushed as null: if the
  // first is missing, the second keeps index 1 instead of sliding to 0.
  for (const char* sprite : {"IconDoubleSpeed", "IconDoubleReward"}) {
    events.createCountdownIcons.push_back(SpriteOf(scene, sprite));
    events.eventImages.push_back(SpriteOf(scene, sprite));
    events.rewardImages.push_back(SpriteOf(scene, sprite));
  }
  events.eventDetail = HandleAt(scene, kEventPage);
  events.eventAdBtn = ComponentAt<Button>(scene, std::string(kEventPage) + "/Content/AdBtn");
  // The listeners below copy this reference and test it at every click, so they do nothing once it
  // no longer resolves, rather than using a bare pointer to the component.
  const Ref<RandomEvents> self(&events);
  // The field is empty when the canvas has no such button; then there is nothing to listen to.
  if (Button* ad = events.eventAdBtn.Get()) {
    ad->onClick.AddListener([self] {
      if (RandomEvents* e = self.Get()) e->OpenAdToGetRewarded();
    });
  }
  if (auto* noThanks = ComponentAt<Button>(scene, std::string(kEventPage) + "/Content/NoThanks")) {
    noThanks->onClick.AddListener([self] {
      if (RandomEvents* e = self.Get()) e->CloseRandomEvent(true);
    });
  }
  node.SetActive(true);
}

}  // namespace

void BuildRewards(Scene& scene) {
  // The ports are bound before the managers are switched on, so a manager that calls through them
  // as it starts already finds them.
  scene.GetPorts().Adopt<RewardsMenuPort>(std::make_unique<MenuPages>());
  scene.GetPorts().Adopt<MissionPort>(std::make_unique<DailyMissions>());
  // One loader serves both builders that read data; the random events take none from it.
  const DataAssets assets;
  BuildMissions(scene, assets);
  BuildSignIn(scene, assets);
  BuildRandomEvents(scene);
}

}  // namespace dy
