#include "ui/MenuManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/GamePorts.h"
#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "station/BuildingsManager.h"

namespace dy {
namespace {

constexpr float kPageDelay = 0.1f;
constexpr float kPageDuration = 0.4f;
constexpr float kBackdropAlpha = 0.5f;
constexpr const char* kNoThanksPath = "Content/NoThanks";
constexpr const char* kNoThanksTweenId = "EventNotAd";
constexpr float kNoThanksDelay = 1.5f;
constexpr float kNoThanksFade = 0.4f;
constexpr glm::vec2 kBannerBottomBtnPosition{0.0f, 375.0f};
constexpr glm::vec2 kBannerFastBuildPosition{0.0f, 415.0f};

ScrollRect* ScrollViewOf(Node& page) {
  Node* view = page.Find("Content/ScrollView");
  return view != nullptr ? view->GetComponent<ScrollRect>() : nullptr;
}

const char* PageState(const Sequence& anim) {
  if (anim.IsPlaying()) return anim.IsBackwards() ? "closing" : "opening";
  return anim.IsComplete() ? "open" : "closed";
}

void SetCanvas(const Ref<Canvas>& canvas, bool on) {
  if (Canvas* c = canvas.Get()) c->SetEnabled(on);
}

}  // namespace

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
  if (!IsInstance()) return;
  SetMoneyText();
}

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

void MenuManager::OpenPage(NodeHandle MenuManager::*page, Sequence MenuManager::*anim) {
  const auto& slots = PageSlots();
  const auto slot = std::find_if(slots.begin(), slots.end(), [&](const PageSlot& s) { return s.page == page; });
  Node* node = (this->*page).Get();
  if (node == nullptr) {
    Log::Line(std::string("MenuManager: no ") + slot->name + " to open");
    return;
  }
  if (!(this->*anim).IsActive()) BuildPageAnim(*slot, *node);
  if (page == &MenuManager::buildingPage) {
    if (BuildingsManager* station = BuildingsManager::Instance()) station->RefreshBuildIntegrity();
  }
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  (this->*anim).PlayForward();
}

void MenuManager::ClosePage(NodeHandle MenuManager::*page, Sequence MenuManager::*anim) {
  PortOf<SoundPort>(GetNode()).GetCheckSound();
  Node* node = (this->*page).Get();
  if (node == nullptr) return;
  const bool list = page == &MenuManager::buildingPage || page == &MenuManager::spaceshipPage;
  // At once, so the rows cannot be dragged while the page fades out.
  if (list) {
    if (ScrollRect* view = ScrollViewOf(*node)) view->SetEnabled(false);
  }
  (this->*anim).PlayBackwards();
}

void MenuManager::BuildPageAnim(const PageSlot& slot, Node& page) {
  Sequence sequence = GetTweens().NewSequence().Pause();
  if (slot.kind == PageKind::List) {
    OpenListAnim(page, sequence, 0.0f);
  } else if (slot.page == &MenuManager::eventDetail) {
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

namespace {

// The part both kinds of page share: the backdrop dims and the panel springs up after a short
// pause; the canvas is on whenever the animation plays and off once a close has rewound it.
void BuildOpenAnim(Tweens& tweens, Node& page, Sequence& sequence, float offset, std::function<void()> complete,
                   std::function<void()> rewind) {
  if (Node* bg = page.Find("Bg")) {
    if (auto* image = bg->GetComponent<Image>())
      sequence.Insert(offset, UiTweens::Fade(tweens, *image, kBackdropAlpha, kPageDuration));
  }
  if (Node* content = page.Find("Content")) {
    sequence.Insert(offset, tweens.Scale(*content, 1.0f, kPageDuration).SetEase(Ease::OutBack));
  }
  sequence.PrependInterval(kPageDelay);
  // Kept to be replayed, and on real time: a double-speed event must not hurry the pages.
  sequence.SetAutoKill(false).SetUpdate(true).SetTarget(page.GetHandle());
  const Ref<Canvas> canvas = page.GetComponent<Canvas>();
  sequence.OnPlay([canvas] { SetCanvas(canvas, true); });
  sequence.OnComplete([complete = std::move(complete)] {
    if (complete) complete();
  });
  sequence.OnRewind([canvas, rewind = std::move(rewind)] {
    SetCanvas(canvas, false);
    if (rewind) rewind();
  });
}

}  // namespace

void MenuManager::OpenListAnim(Node& page, Sequence& sequence, float offset, std::function<void()> callback) {
  const NodeHandle handle = page.GetHandle();
  BuildOpenAnim(
      GetTweens(), page, sequence, offset,
      [handle] {
        if (Node* p = handle.Get()) {
          if (ScrollRect* view = ScrollViewOf(*p)) view->SetEnabled(true);
        }
      },
      std::move(callback));
}

void MenuManager::OpenDetailAnim(Node& page, Sequence& sequence, float offset, std::function<void()> complete,
                                 std::function<void()> rewind) {
  BuildOpenAnim(GetTweens(), page, sequence, offset, std::move(complete), std::move(rewind));
}

void MenuManager::OnEventDetailOpened() {
  Node* page = eventDetail.Get();
  Node* noThanks = page != nullptr ? page->Find(kNoThanksPath) : nullptr;
  auto* group = noThanks != nullptr ? noThanks->GetComponent<CanvasGroup>() : nullptr;
  if (group == nullptr) return;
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
  GetTweens().Kill(kNoThanksTweenId);
  Node* page = eventDetail.Get();
  Node* noThanks = page != nullptr ? page->Find(kNoThanksPath) : nullptr;
  if (noThanks == nullptr) return;
  if (auto* group = noThanks->GetComponent<CanvasGroup>()) {
    group->alpha = 0.0f;
    group->interactable = false;
  }
  if (auto* button = noThanks->GetComponent<Button>()) button->interactable = false;
}

// ---- Buttons and the bottom bar ------------------------------------------------------------------

void MenuManager::CheckBtnAnim(Node& btn) {
  std::erase_if(pressAnims_, [](const PressAnim& p) { return !p.button || !p.tween.IsActive(); });
  // A second press finishes the first at full size; two overlapping shrinks would leave the
  // button small.
  for (const PressAnim& p : pressAnims_) {
    if (p.button.Get() == &btn) p.tween.Kill(true);
  }
  std::erase_if(pressAnims_, [&](const PressAnim& p) { return p.button.Get() == &btn; });
  Tween tween = GetTweens().Scale(btn, 0.9f, 0.1f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  pressAnims_.push_back({btn.GetHandle(), tween});
}

void MenuManager::RefreshListBottomHeight() {
  if (!PortOf<AdPort>(GetNode()).BannerIsLoaded()) return;
  if (RectTransform* bar = bottomBtn.Get()) bar->SetAnchoredPosition(kBannerBottomBtnPosition);
  if (RectTransform* panel = fastBuild.Get()) panel->SetAnchoredPosition(kBannerFastBuildPosition);
}

void MenuManager::Dump(nlohmann::json& out) const {
  nlohmann::json pages = nlohmann::json::object();
  for (const PageSlot& slot : PageSlots()) {
    const Node* page = (this->*slot.page).Get();
    if (page == nullptr) continue;
    const auto* canvas = page->GetComponent<Canvas>();
    nlohmann::json entry;
    entry["open"] = canvas != nullptr && canvas->IsEnabled();
    entry["state"] = PageState(this->*slot.anim);
    pages[slot.name] = entry;
  }
  out["pages"] = pages;
  out["isDoubleReward"] = isDoubleReward;
  if (const Text* text = moneyText.Get()) out["moneyText"] = text->GetText();
}

}  // namespace dy
