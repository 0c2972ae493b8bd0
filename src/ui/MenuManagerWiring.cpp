/*
 * Connects a MenuManager to the main canvas by looking up nodes and components under fixed paths.
 * WireMenuManager first fills the page, reward and furniture fields, then binds the page buttons,
 * then completes the two scrolling lists. The small helpers share one rule: a node or template
 * that is not found is logged and yields an empty value, and the wiring goes on. The paths must
 * match the node names in the canvas, since nothing else ties the two together.
 */
#include "ui/MenuManagerWiring.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "ui/MenuManager.h"

namespace dy {
namespace {

// The rows are 24 units narrower than the list, so a 12-unit gap all round matches their sides.
constexpr float kListGap = 12.0f;

// The one place where a missing node is reported; the other canvas helpers go through it and only
// pass the null on.
Node* FindOrLog(Node& canvas, const std::string& path) {
  Node* node = canvas.Find(path);
  if (node == nullptr) Log::Line("MenuManager: the canvas has no \"" + path + "\"");
  return node;
}

NodeHandle HandleAt(Node& canvas, const std::string& path) {
  Node* node = FindOrLog(canvas, path);
  return node != nullptr ? node->GetHandle() : NodeHandle();
}

// Null has two causes: no node at the path, which is logged, or a node without a T, which is not.
template <class T>
T* ComponentAt(Node& canvas, const std::string& path) {
  Node* node = FindOrLog(canvas, path);
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

const Node* TemplateOrLog(const PrefabLibrary& library, const std::string& name) {
  const Node* node = library.Get(name);
  if (node == nullptr) Log::Line("MenuManager: no template \"" + name + "\"");
  return node;
}

// Each press shrinks the button, then runs the page operation.
void Bind(Node& canvas, const std::string& path, const Ref<MenuManager>& menu, void (MenuManager::*operation)()) {
  auto* button = ComponentAt<Button>(canvas, path);
  if (button == nullptr) return;
  // The listener can outlive both the button's node and the menu, so it keeps a handle and a Ref
  // and looks both up at each press.
  const NodeHandle node = button->GetNode().GetHandle();
  button->onClick.AddListener([menu, node, operation] {
    MenuManager* m = menu.Get();
    if (m == nullptr) return;
    // The shrink is optional: if the node is gone, the page operation still runs.
    if (Node* n = node.Get()) m->CheckBtnAnim(*n);
    (m->*operation)();
  });
}

void GiveListLayout(Node& canvas, const std::string& page) {
  Node* list = FindOrLog(canvas, page + "/Content/ScrollView/List");
  // A layout the template brings itself wins. The function then returns before the fitter as well,
  // so such a template must carry its own if it wants one.
  if (list == nullptr || list->GetComponent<VerticalLayoutGroup>() != nullptr) return;
  auto& group = list->AddComponent<VerticalLayoutGroup>();
  group.padding = {kListGap, kListGap, kListGap, kListGap};
  group.spacing = kListGap;
  // The fitter makes the list as tall as its rows need, which gives the scroll view its range; a
  // fitter already present keeps its settings.
  if (list->GetComponent<ContentSizeFitter>() == nullptr) {
    list->AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
  }
}

}  // namespace

void WireMenuManager(MenuManager& menu, Node& canvas, const PrefabLibrary& library) {
  menu.buildingPage = HandleAt(canvas, "BuildingPage");
  menu.spaceshipPage = HandleAt(canvas, "SpaceshipPage");
  menu.eventDetail = HandleAt(canvas, "EventDetail");
  menu.offlineRevenuePage = HandleAt(canvas, "OfflineRevenuePage");
  menu.signInPage = HandleAt(canvas, "SignInPage");
  menu.missionDetail = HandleAt(canvas, "MissionDetail");
  menu.settingsPage = HandleAt(canvas, "SettingsPage");
  menu.unlockSpaceshipDetail = HandleAt(canvas, "UnlockSpaceshipDetail");

  // The position in these vectors is the meaning: 0 is money, 1 is diamond. A missing template
  // stays as a null entry, so the other one keeps its index.
  menu.assetTemplates = {TemplateOrLog(library, "ui/AddMoney"), TemplateOrLog(library, "ui/AddDiamond")};
  menu.assetIcons = {TemplateOrLog(library, "ui/CoinIcon"), TemplateOrLog(library, "ui/DiamondIcon")};
  // The coins land on the wallet's own coin.
  menu.assets = HandleAt(canvas, "Assets/Money/Icon");
  menu.moneyAnimParent = HandleAt(canvas, "MoneyAnim");
  // Awake writes the balance through this reference, so it has to be set before the manager's node
  // is switched on.
  menu.moneyText = ComponentAt<Text>(canvas, "Assets/Money/Text");

  menu.bottomBtn = ComponentAt<RectTransform>(canvas, "BottomBtn");
  menu.fastBuild = ComponentAt<RectTransform>(canvas, "FastBuild");
  menu.handleBtn = HandleAt(canvas, "HandleBtn");
  menu.randomEvents = HandleAt(canvas, "RandomEvents");

  // The listeners share this Ref and not the bare reference, so a press after the menu is gone
  // does nothing.
  const Ref<MenuManager> self(&menu);
  Bind(canvas, "BottomBtn/BuildBtn", self, &MenuManager::OpenBuildPage);
  Bind(canvas, "BottomBtn/SpaceshipBtn", self, &MenuManager::OpenSpaceshipPage);
  Bind(canvas, "BuildingPage/Content/Close", self, &MenuManager::CloseBuildPage);
  Bind(canvas, "SpaceshipPage/Content/Close", self, &MenuManager::CloseSpaceshipPage);
  Bind(canvas, "MissionDetail/Content/Close", self, &MenuManager::CloseMissionDetail);
  Bind(canvas, "SettingsPage/Content/Close", self, &MenuManager::CloseSettingsPage);
  Bind(canvas, "UnlockSpaceshipDetail/Content/OkBtn", self, &MenuManager::CloseUnlockSpaceshipDetail);

  GiveListLayout(canvas, "BuildingPage");
  GiveListLayout(canvas, "SpaceshipPage");
}

}  // namespace dy
