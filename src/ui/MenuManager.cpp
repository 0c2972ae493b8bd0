/*
 * Opens and closes the pop-up pages, pays rewards and answers the developer keys. The public open
 * and close functions name a page and its animation by member pointer; OpenPage finds the matching
 * row in PageSlots, builds the animation if it is not active and plays it forward, and ClosePage
 * plays the same animation backwards. PayMoney sizes a reward with PaidAmount, which applies
 * isDoubleReward, and hands the result to LocalData. The rising texts and flying icons are left to
 * short-lived CoinAnimation objects built around the manager.
 */
#include "ui/MenuManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "core/LocalData.h"
#include "platform/app/App.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "station/BuildingsManager.h"
#include "ui/CoinAnimation.h"
#include "ui/PageAnimation.h"
#include "util/Utils.h"

namespace dy {
namespace {

constexpr const char* kNoThanksPath = "Content/NoThanks";
// The fade carries this id so that closing the page can kill it without keeping a handle to the
// tween.
constexpr const char* kNoThanksTweenId = "EventNotAd";
// Counted from the end of the page's opening: with the fade, the decline button can be pressed
// after 1.5 + 0.4 = 1.9 s.
constexpr float kNoThanksDelay = 1.5f;
constexpr float kNoThanksFade = 0.4f;
// Both banner positions are absolute, so calling RefreshListBottomHeight again does not lift
// anything twice.
constexpr glm::vec2 kBannerBottomBtnPosition{0.0f, 375.0f};
constexpr glm::vec2 kBannerFastBuildPosition{0.0f, 415.0f};
constexpr int kDeveloperReward = 100000;

// The direction counts only while the animation moves. At rest, a finished forward run reads
// "open" and anything else "closed".
const char* PageState(const Sequence& anim) {
  if (anim.IsPlaying()) return anim.IsBackwards() ? "closing" : "opening";
  return anim.IsComplete() ? "open" : "closed";
}

}  // namespace

// One row ties a page to its animation, its kind and its name in the log and the dump. A new page
// needs a row here before OpenPage may be called with it, and the kind decides which animation
// BuildPageAnim gives it.
const std::vector<MenuManager::PageSlot>& MenuManager::PageSlots() {
  static const std::vector<PageSlot> slots = {
      {&MenuManager::buildingPage, &MenuManager::buildingAnim, PageKind::List, "buildingPage"},
      {&MenuManager::spaceshipPage, &MenuManager::spaceshipAnim, PageKind::List, "spaceshipPage"},
      {&MenuManager::eventDetail, &MenuManager::eventDetailAnim, PageKind::Detail, "eventDetail"},
      {&MenuManager::offlineRevenuePage, &MenuManager::offlineRevenueAnim, PageKind::Detail, "offlineRevenuePage"},
      {&MenuManager::signInPage, &MenuManager::signInAnim, PageKind::Detail, "signInPage"},
      {&MenuManager::missionDetail, &MenuManager::missionDetailAnim, PageKind::Detail, "missionDetail"},
      {&MenuManager::settingsPage, &MenuManager::settingsAnim, PageKind::Detail, "settingsPage"},
      {&MenuManager::unlockSpaceshipDetail, &MenuManager::unlockSpaceshipAnim, PageKind::Detail,
       "unlockSpaceshipDetail"},
  };
  return slots;
}

void MenuManager::Awake() {
  Singleton<MenuManager>::Awake();
  // The base Awake settles which copy is the singleton, so this test has to follow it; a surplus
  // copy leaves the money text alone.
  if (!IsInstance()) return;
  SetMoneyText();
}

void MenuManager::OnDisable() { CoinAnimation(*this).PayInFlight(); }

// Throws instead of returning null, so callers use the reference without a test of their own.
Tweens& MenuManager::GetTweens() const {
  App& app = RequireApp();
  if (!app.tweens) throw std::logic_error("MenuManager needs the app's tweens");
  return *app.tweens;
}

// ---- Pages ---------------------------------------------------------------------------------------

void MenuManager::OpenBuildPage() { OpenPage(&MenuManager::buildingPage, &MenuManager::buildingAnim); }
void MenuManager::CloseBuildPage() { ClosePage(&MenuManager::buildingPage, &MenuManager::buildingAnim); }
void MenuManager::OpenSpaceshipPage() { OpenPage(&MenuManager::spaceshipPage, &MenuManager::spaceshipAnim); }
void MenuManager::CloseSpaceshipPage() { ClosePage(&MenuManager::spaceshipPage, &MenuManager::spaceshipAnim); }
void MenuManager::OpenEventDetail() { OpenPage(&MenuManager::eventDetail, &MenuManager::eventDetailAnim); }
void MenuManager::CloseEventDetail() { ClosePage(&MenuManager::eventDetail, &MenuManager::eventDetailAnim); }
void MenuManager::OpenOfflineRevenuePage() {
  OpenPage(&MenuManager::offlineRevenuePage, &MenuManager::offlineRevenueAnim);
}
void MenuManager::CloseOfflineRevenuePage() {
  ClosePage(&MenuManager::offlineRevenuePage, &MenuManager::offlineRevenueAnim);
}
void MenuManager::OpenSignInPage() { OpenPage(&MenuManager::signInPage, &MenuManager::signInAnim); }
void MenuManager::CloseSignInPage() { ClosePage(&MenuManager::signInPage, &MenuManager::signInAnim); }
void MenuManager::OpenMissionDetail() { OpenPage(&MenuManager::missionDetail, &MenuManager::missionDetailAnim); }
void MenuManager::CloseMissionDetail() { ClosePage(&MenuManager::missionDetail, &MenuManager::missionDetailAnim); }
void MenuManager::OpenSettingsPage() { OpenPage(&MenuManager::settingsPage, &MenuManager::settingsAnim); }
void MenuManager::CloseSettingsPage() { ClosePage(&MenuManager::settingsPage, &MenuManager::settingsAnim); }
void MenuManager::OpenUnlockSpaceshipDetail() {
  OpenPage(&MenuManager::unlockSpaceshipDetail, &MenuManager::unlockSpaceshipAnim);
}
void MenuManager::CloseUnlockSpaceshipDetail() {
  ClosePage(&MenuManager::unlockSpaceshipDetail, &MenuManager::unlockSpaceshipAnim);
}

// Both pointers must come from the same PageSlots row: the row is looked up by `page` and the
// animation is built into that row's field, but what gets played is `anim`. The page must be
// listed, because the search result is used as found.
void MenuManager::OpenPage(NodeHandle MenuManager::*page, Sequence MenuManager::*anim) {
  const auto& slots = PageSlots();
  const auto slot = std::find_if(slots.begin(), slots.end(), [&](const PageSlot& s) { return s.page == page; });
  Node* node = (this->*page).Get();
  if (node == nullptr) {
    Log::Line(std::string("MenuManager: no ") + slot->name + " to open");
    return;
  }
  // Later opens replay the sequence made by the first. Opening a page that is still closing turns
  // the same sequence round instead of starting a second one.
  if (!(this->*anim).IsActive()) BuildPageAnim(*slot, *node);
  // Only the build page needs this, and before its animation starts, so that it does not come up
  // with old integrity values. Without a station the page still opens.
  if (page == &MenuManager::buildingPage) {
    if (BuildingsManager* station = BuildingsManager::Instance()) station->RefreshBuildIntegrity();
  }
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  (this->*anim).PlayForward();
}

// The click sounds before the page is looked up, so it is heard even when the page is missing;
// OpenPage stays silent in that case.
void MenuManager::ClosePage(NodeHandle MenuManager::*page, Sequence MenuManager::*anim) {
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  Node* node = (this->*page).Get();
  if (node == nullptr) return;
  // Detail pages have no list to lock. The open animation switches scrolling back on when it
  // completes, so the next open undoes this.
  const bool list = page == &MenuManager::buildingPage || page == &MenuManager::spaceshipPage;
  // At once, so the rows cannot be dragged while the page fades out.
  if (list) PageAnimation::SetScrollable(*node, false);
  (this->*anim).PlayBackwards();
}

void MenuManager::BuildPageAnim(const PageSlot& slot, Node& page) {
  // Paused while it is being put together; OpenPage starts it once it is stored in the page's
  // field.
  Sequence sequence = GetTweens().NewSequence().Pause();
  if (slot.kind == PageKind::List) {
    OpenListAnim(page, sequence, 0.0f);
  } else if (slot.page == &MenuManager::eventDetail) {
    // The sequence keeps these callbacks for every replay, so they hold a Ref and do nothing once
    // the manager is gone.
    Ref<MenuManager> self(this);
    OpenDetailAnim(
        page, sequence, 0.0f,
        [self] {
          if (MenuManager* m = self.Get()) m->OnEventDetailOpened();
        },
        [self] {
          if (MenuManager* m = self.Get()) m->OnEventDetailClosed();
        });
  } else {
    OpenDetailAnim(page, sequence, 0.0f);
  }
  this->*slot.anim = sequence;
}

void MenuManager::OpenListAnim(Node& page, Sequence& sequence, float offset, std::function<void()> callback) {
  PageAnimation::ForList(GetTweens(), page, sequence, offset, std::move(callback));
}

void MenuManager::OpenDetailAnim(Node& page, Sequence& sequence, float offset, std::function<void()> complete,
                                 std::function<void()> rewind) {
  PageAnimation::ForDetail(GetTweens(), page, sequence, offset, std::move(complete), std::move(rewind));
}

// Runs when the opening completes. The decline button appears late: it stays as the last close
// left it through the delay and the fade, and only then accepts presses.
void MenuManager::OnEventDetailOpened() {
  Node* page = eventDetail.Get();
  Node* noThanks = page != nullptr ? page->Find(kNoThanksPath) : nullptr;
  auto* group = noThanks != nullptr ? noThanks->GetComponent<CanvasGroup>() : nullptr;
  if (group == nullptr) return;
  // The completion runs almost two seconds later, when the page may no longer exist, so it holds
  // references that are tested then. The button may also be null from the start.
  const Ref<Button> button = noThanks->GetComponent<Button>();
  const Ref<CanvasGroup> groupRef = group;
  UiTweens::Fade(GetTweens(), *group, 1.0f, kNoThanksFade)
      .SetDelay(kNoThanksDelay)
      .SetId(kNoThanksTweenId)
      .OnComplete([button, groupRef] {
        // The group's own lock too: a button under a locked group cannot be pressed.
        if (CanvasGroup* g = groupRef.Get()) g->interactable = true;
        if (Button* b = button.Get()) b->interactable = true;
      });
}

void MenuManager::OnEventDetailClosed() {
  // Killed before the reset below, or a fade still waiting or running would raise the alpha again
  // on a closed page.
  GetTweens().Kill(kNoThanksTweenId);
  Node* page = eventDetail.Get();
  Node* noThanks = page != nullptr ? page->Find(kNoThanksPath) : nullptr;
  if (noThanks == nullptr) return;
  if (auto* group = noThanks->GetComponent<CanvasGroup>()) {
    // Back to hidden and locked, so that the next open starts its delay and fade from nothing.
    group->alpha = 0.0f;
    group->interactable = false;
  }
  if (auto* button = noThanks->GetComponent<Button>()) button->interactable = false;
}

// ---- Buttons and the bottom bar ------------------------------------------------------------------

void MenuManager::CheckBtnAnim(Node& btn) { presses_.Play(GetTweens(), btn); }

void MenuManager::RefreshListBottomHeight() {
  if (!PortOf<AdPort>(GetNode()).BannerIsLoaded()) return;
  if (RectTransform* bar = bottomBtn.Get()) bar->SetAnchoredPosition(kBannerBottomBtnPosition);
  if (RectTransform* panel = fastBuild.Get()) panel->SetAnchoredPosition(kBannerFastBuildPosition);
}

// ---- Rewards -------------------------------------------------------------------------------------

int MenuManager::PaidAmount(int addNum) const {
  // Doubled in 64 bits, since the product can leave the range of int: 1500000000 doubled is
  // 3000000000, which is then held at 2147483647.
  const std::int64_t paid = static_cast<std::int64_t>(addNum) * (isDoubleReward ? 2 : 1);
  const std::int64_t low = std::numeric_limits<int>::min();
  const std::int64_t high = std::numeric_limits<int>::max();
  return static_cast<int>(paid < low ? low : (paid > high ? high : paid));
}

void MenuManager::PayMoney(int addNum, MoneySource source) const {
  const int paid = PaidAmount(addNum);
  // The third argument is the part the doubling added. A reward of 500 pays 1000 with 500 of it
  // extra; at the upper limit the extra is only what was really paid on top. Undoubled, zero and
  // negative amounts pass 0.
  LocalData::HandleMoney(paid, source, paid > addNum && addNum > 0 ? paid - addNum : 0);
}

void MenuManager::SetMoneyText() {
  // Shows the balance as it is at this moment, so it has to be called again after the money
  // changes.
  if (Text* text = moneyText.Get()) text->SetText(Utils::CoinUnit(std::to_string(LocalData::money)));
}

void MenuManager::GetCoinAnim(glm::vec2 showPos, AssetType assetType, int addNum, bool isMoveCoin, Node* parent,
                              std::function<void()> callback, MoneySource source) {
  // The CoinAnimation is gone when this statement ends, so whatever a rising text still needs
  // later cannot live in that object.
  CoinAnimation(*this).Rise(showPos, assetType, addNum, isMoveCoin, parent, std::move(callback), source);
}

void MenuManager::CoinMoveAnim(glm::vec2 showPos, AssetType type, int addNum, Node* parent, MoneySource source) {
  CoinAnimation(*this).Fly(showPos, type, addNum, parent, source);
}

// ---- Developer keys ------------------------------------------------------------------------------

void MenuManager::Update() {
  App* app = GetApp();
  // Without an app or an input device there are no keys to read, and the frame is skipped.
  const Input* input = app != nullptr ? app->input.get() : nullptr;
  if (input == nullptr) return;
  // F8 is tested after F7, so if both go down in one frame the buttons end up hidden.
  if (input->GetKeyDown(Key::F7)) ShowDeveloperButtons(true);
  if (input->GetKeyDown(Key::F8)) ShowDeveloperButtons(false);
  if (input->GetKeyDown(Key::F12)) CoinMoveAnim({0.0f, 0.0f}, AssetType::Money, kDeveloperReward, nullptr);
}

// Each part is tested by itself, so a canvas that lacks one still switches the others.
void MenuManager::ShowDeveloperButtons(bool show) {
  if (Node* n = handleBtn.Get()) n->SetActive(show);
  if (Node* n = randomEvents.Get()) n->SetActive(show);
  if (RectTransform* bar = bottomBtn.Get()) bar->GetNode().SetActive(show);
}

void MenuManager::Dump(nlohmann::json& out) const {
  nlohmann::json pages = nlohmann::json::object();
  for (const PageSlot& slot : PageSlots()) {
    const Node* page = (this->*slot.page).Get();
    if (page == nullptr) continue;
    const auto* canvas = page->GetComponent<Canvas>();
    nlohmann::json entry;
    // "open" comes from the page's canvas and "state" from its animation, so the dump shows the
    // two side by side. A page without a canvas counts as not open, and a missing page is left out
    // altogether.
    entry["open"] = canvas != nullptr && canvas->IsEnabled();
    entry["state"] = PageState(this->*slot.anim);
    pages[slot.name] = entry;
  }
  out["pages"] = pages;
  out["isDoubleReward"] = isDoubleReward;
  if (const Text* text = moneyText.Get()) out["moneyText"] = text->GetText();
}

}  // namespace dy
