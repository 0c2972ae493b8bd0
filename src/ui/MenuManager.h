#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/AssetType.h"
#include "core/MoneySource.h"
#include "core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/tween/Tween.h"
#include "ui/ButtonPressAnim.h"
#include "ui/CoinAnimation.h"

namespace dy {

class RectTransform;
class Text;
class Tweens;

// The eight pop-up pages and the reward animations. Pages open and close with one animation
// (the backdrop dims, the panel springs up), built on the first open and replayed, on real time so
// that a double-speed event leaves them alone. Rewards reach the wallet only through GetCoinAnim
// and CoinMoveAnim, paid exactly once, doubled while IsDoubleReward.
//
// The main scene creates it on an inactive node, sets the authored fields (WireMenuManager does
// it from the main canvas) and switches the node on.
//
// The pages' animation (PageAnimation), the buttons' press animation (ButtonPressAnim) and the
// reward texts and icons (CoinAnimation) are classes of their own; the manager holds the authored
// fields they work with and is the one door to them.
class MenuManager : public Behaviour<MenuManager, Singleton<MenuManager>> {
  friend class CoinAnimation;

 public:
  // ---- Pages (authored) ------------------------------------------------------------------------
  NodeHandle buildingPage;   // list page
  NodeHandle spaceshipPage;  // list page
  NodeHandle eventDetail;    // detail page with the decline button "Content/NoThanks"
  NodeHandle offlineRevenuePage;
  NodeHandle signInPage;
  NodeHandle missionDetail;
  NodeHandle settingsPage;
  NodeHandle unlockSpaceshipDetail;
  // Each page's open animation, in the same order; made on the page's first open.
  Sequence buildingAnim;
  Sequence spaceshipAnim;
  Sequence eventDetailAnim;
  Sequence offlineRevenueAnim;
  Sequence signInAnim;
  Sequence missionDetailAnim;
  Sequence settingsAnim;
  Sequence unlockSpaceshipAnim;

  // ---- Rewards (authored) ----------------------------------------------------------------------
  std::vector<const Node*> assetTemplates;  // floating texts: [0] money, [1] diamond
  std::vector<const Node*> assetIcons;      // flying icons: [0] coin, [1] diamond
  NodeHandle assets;                        // the wallet display the icons fly to
  NodeHandle moneyAnimParent;               // where rewards appear when no parent is given
  Ref<Text> moneyText;

  // ---- Screen furniture (authored) -------------------------------------------------------------
  Ref<RectTransform> bottomBtn;
  Ref<RectTransform> fastBuild;
  NodeHandle handleBtn;
  NodeHandle randomEvents;

  bool isDoubleReward = false;

  // ---- Lifecycle -------------------------------------------------------------------------------
  // Registers the singleton, then SetMoneyText.
  void Awake() override;
  // Pays the rewards whose text is still rising: a scene change would lose them with their text.
  void OnDisable() override;
  // The developer keys: F7 shows the side buttons, the event area and the bottom bar, F8 hides
  // them, F12 pays 100000 money through CoinMoveAnim.
  void Update() override;
  std::string TypeName() const override { return "MenuManager"; }
  void Dump(nlohmann::json& out) const override;

  // ---- Pages --------------------------------------------------------------------------------
  void OpenBuildPage();
  void CloseBuildPage();
  void OpenSpaceshipPage();
  void CloseSpaceshipPage();
  void OpenEventDetail();
  void CloseEventDetail();
  void OpenOfflineRevenuePage();
  void CloseOfflineRevenuePage();
  void OpenSignInPage();
  void CloseSignInPage();
  void OpenMissionDetail();
  void CloseMissionDetail();
  void OpenSettingsPage();
  void CloseSettingsPage();
  void OpenUnlockSpaceshipDetail();
  void CloseUnlockSpaceshipDetail();

  // Builds a page's open animation into `sequence` (new, empty) from `offset` seconds on. A list
  // page switches its scroll view on when the open completes and runs `callback` when a close
  // has rewound it; a detail page runs `complete` and `rewind` at those moments.
  void OpenListAnim(Node& page, Sequence& sequence, float offset, std::function<void()> callback = {});
  void OpenDetailAnim(Node& page, Sequence& sequence, float offset, std::function<void()> complete = {},
                      std::function<void()> rewind = {});

  // The press animation of a button: down to 0.9 and back in 0.2 s.
  void CheckBtnAnim(Node& btn);
  // Lifts the bottom bar and the quick-build panel clear of a banner ad, when one is shown.
  void RefreshListBottomHeight();

  // ---- Rewards ---------------------------------------------------------------------------------
  bool IsDoubleReward() const { return isDoubleReward; }
  void SetIsDoubleReward(bool value) { isDoubleReward = value; }
  // The wallet's money, with its unit, into moneyText.
  void SetMoneyText();
  // The game shows no diamond balance.
  void SetDiamondText() {}
  // A floating "+amount" text at `showPos` under `parent` (moneyAnimParent when null) that rises
  // for 1 s. With isMoveCoin the amount is paid, and the icons fly, when it has risen (or when
  // the menu goes first); without, it is paid at once. `callback` runs with the payment, in its
  // save action. `source` is where the money comes from, for the balance ledger.
  void GetCoinAnim(glm::vec2 showPos, AssetType assetType, int addNum, bool isMoveCoin, Node* parent,
                   std::function<void()> callback = {}, MoneySource source = MoneySource::Other);
  // Pays the amount at once and sends eight icons from `showPos` to the wallet display.
  void CoinMoveAnim(glm::vec2 showPos, AssetType type, int addNum, Node* parent,
                    MoneySource source = MoneySource::Other);

  // The amount a reward of `addNum` pays now: doubled during a double-reward event, held at the
  // 32-bit limits.
  int PaidAmount(int addNum) const;
  // Pays a money reward of `addNum` from `source`; what the double reward adds counts as the offer's.
  void PayMoney(int addNum, MoneySource source) const;

 private:
  enum class PageKind { List, Detail };
  struct PageSlot {
    NodeHandle MenuManager::*page;
    Sequence MenuManager::*anim;
    PageKind kind;
    const char* name;
  };
  static const std::vector<PageSlot>& PageSlots();

  Tweens& GetTweens() const;
  void OpenPage(NodeHandle MenuManager::*page, Sequence MenuManager::*anim);
  void ClosePage(NodeHandle MenuManager::*page, Sequence MenuManager::*anim);
  void BuildPageAnim(const PageSlot& slot, Node& page);
  void OnEventDetailOpened();
  void OnEventDetailClosed();
  void ShowDeveloperButtons(bool show);

  ButtonPressAnim presses_;
  RewardsInFlight rewardsInFlight_;
};

}  // namespace dy
