/*
 * Keeps the day's mission list from draw to payout. Init, run from Awake, takes the stored list if
 * its stamp is from today and otherwise draws a new one; MissionTimeStep draws again when the day
 * after the stamp begins. HandleMissionData raises progress, ShowMissionList writes the list into
 * the page's rows and wires their buttons, and both ways to a reward, the Receive button and a
 * finished ad, end in ReceiveReward. Mission i always belongs to row i, and changes to the list
 * are stored inside a RewardsAction.
 */
#include "rewards/MissionManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "core/Data.h"
#include "core/GamePorts.h"
#include "core/SaveTable.h"
#include "platform/app/App.h"
#include "platform/calendar/Calendar.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "rewards/RewardsPorts.h"
#include "rewards/RewardsSave.h"
#include "util/Utils.h"

namespace dy {
namespace {

// A missing row or path is skipped silently, here and in the two helpers below, so callers can
// pass on the result of Row unchecked.
void Show(Node* row, const char* path, bool shown) {
  if (row == nullptr) return;
  if (Node* node = row->Find(path)) node->SetActive(shown);
}

void SetText(Node* row, const char* path, const std::string& value) {
  if (row == nullptr) return;
  if (Node* node = row->Find(path)) {
    if (auto* text = node->GetComponent<Text>()) text->SetText(value);
  }
}

Button* ButtonAt(Node* row, const char* path) {
  Node* node = row != nullptr ? row->Find(path) : nullptr;
  return node != nullptr ? node->GetComponent<Button>() : nullptr;
}

// A type read from storage can hold any number, so its range is checked before it is relied on.
bool KnownType(MissionType type) {
  const auto value = static_cast<int>(type);
  return value >= 0 && value < kMissionTypeCount;
}

}  // namespace

void MissionManager::Awake() {
  Singleton::Awake();
  // Only the singleton's instance loads or draws; a second copy must not touch the stored list.
  if (!IsInstance()) return;
  // The game reports progress from the moment the scene runs; the list must be there by then.
  Init();
}

void MissionManager::Start() { subscribed_ = AdsManager::Subscribe(*this); }

void MissionManager::OnDestroy() {
  // Unsubscribes only if Start ran and the subscription was accepted.
  if (subscribed_) AdsManager::Unsubscribe(*this);
  Singleton::OnDestroy();
}

void MissionManager::Update() {
  if (!countdownRunning_) return;
  const App* app = GetApp();
  if (app == nullptr) return;
  countdownTime_ += app->time.GetDeltaTime();
  if (countdownTime_ < kCountdownStep) return;
  // The part of the frame beyond one second is dropped, but the label cannot drift:
  // MissionTimeStep works out the time left from the calendar, not from these steps.
  countdownTime_ = 0.0f;
  MissionTimeStep();
}

DateTime MissionManager::Now() const {
  const App* app = GetApp();
  return app != nullptr && app->calendar ? app->calendar->UtcNow() : DateTime();
}

// Falling back to the present puts the end of the day at the coming midnight, so a missing or
// unreadable stamp never triggers a draw from the countdown.
DateTime MissionManager::Stamp() const {
  App* app = GetApp();
  if (app == nullptr || !app->prefs || !app->prefs->HasKey(Data::SignIn)) return Now();
  const auto stamp = DateTime::ParseExact(app->prefs->GetString(Data::SignIn), DateTime::kDayTimePattern);
  return stamp ? *stamp : Now();
}

bool MissionManager::IsUsable(const MissionContent& data, std::string& problem) {
  if (data.todayMissions.size() != static_cast<size_t>(kOrdinaryCount + 1)) {
    problem = "todayMissions holds " + std::to_string(data.todayMissions.size()) + " missions, not " +
              std::to_string(kOrdinaryCount + 1);
    return false;
  }
  for (size_t i = 0; i < data.todayMissions.size(); ++i) {
    const MissionInfo& m = data.todayMissions[i];
    const bool last = i + 1 == data.todayMissions.size();
    const std::string at = "todayMissions[" + std::to_string(i) + "]";
    // The comparison works both ways: it rejects a final mission in rows 0 to 2 and an ordinary
    // one in row 3.
    if (!KnownType(m.type) || (m.type == MissionType::Last) != last) {
      problem = at + ".type " + std::to_string(static_cast<int>(m.type)) + " does not belong in that row";
      return false;
    }
    if (m.doneNum <= 0) {
      problem = at + ".doneNum " + std::to_string(m.doneNum) + " is not a target";
      return false;
    }
    if (m.reward.rewardNum < 0) {
      problem = at + ".reward.rewardNum " + std::to_string(m.reward.rewardNum) + " is below 0";
      return false;
    }
  }
  return true;
}

void MissionManager::CheckRecord(const MissionContent& defaults, MissionContent& record,
                                 std::vector<std::string>& problems) {
  std::string problem;
  if (IsUsable(record, problem)) return;
  problems.push_back(problem);
  // The whole record gives way, not just the bad row, because the rows are only valid as a set.
  record = defaults;
}

void MissionManager::Init() {
  App* app = GetApp();
  PreferenceStore* prefs = app != nullptr ? app->prefs.get() : nullptr;
  std::optional<DateTime> stamp;
  if (prefs != nullptr && prefs->HasKey(Data::SignIn)) {
    stamp = DateTime::ParseExact(prefs->GetString(Data::SignIn), DateTime::kDayTimePattern);
    if (!stamp) prefs->SetAside(Data::SignIn, "not an instant in the pattern yyyyMMddHH:mm:ss");
  }
  // A stamp is set only when the store exists, so prefs needs no null check inside this branch.
  if (stamp && Utils::IsOneDay(*stamp, Now())) {
    if (prefs->HasKey(Data::MissionData)) {
      // Not a list the page can show: set aside, and the day starts with a new draw.
      missionData = LoadPrefRecord(*prefs, Data::MissionData, missionData, CheckRecord);
    }
    std::string problem;
    // Covers both a day with no stored list and one whose list was just rejected, as long as the
    // list in memory is not usable either.
    if (!IsUsable(missionData, problem)) ResetMissionData();
    ShowMissionList();
    // If everything was received before a restart, the entry button has to be hidden again.
    MissionAllDone();
    return;
  }
  ResetMissionData();
  ShowMissionList();
}

void MissionManager::StoreMissionData() {
  App* app = GetApp();
  if (app != nullptr && app->prefs) SavePrefRecord(*app->prefs, Data::MissionData, missionData);
}

void MissionManager::ResetMissionData() {
  App* app = GetApp();
  RewardsAction(app, [&] {
    // Init accepts a stored list only beside a stamp from the same day, so the stamp and the list
    // are written in the same action.
    if (app != nullptr && app->prefs) app->prefs->SetString(Data::SignIn, Now().Format(DateTime::kDayTimePattern));
    missionData.todayMissions.clear();
    const int size = static_cast<int>(missionInfos.size());
    if (size >= kOrdinaryCount + 1) {
      // Its own generator, seeded by the draw's instant: the day's draw leaves the world's random
      // sequence (spawns, drift) as it would be without it.
      Random draw(static_cast<std::uint64_t>(Now().Ticks()));
      // size - 1 is the index of the final mission, which is appended separately below. The
      // entries are copied, so progress never alters the catalogue.
      for (const int index : Utils::GetRandomSequence(draw, 0, size - 1, kOrdinaryCount)) {
        missionData.todayMissions.push_back(missionInfos[static_cast<size_t>(index)]);
      }
      missionData.todayMissions.push_back(missionInfos.back());
    } else {
      // The list stays empty and is stored that way; IsUsable rejects it when it is next loaded.
      Log::Line("MissionManager: the catalogue holds " + std::to_string(size) + " missions, too few for a day");
    }
    StoreMissionData();
  });
}

// Gives null when the page has fewer rows than asked for. A negative index is not checked, so
// callers must pass 0 or more.
Node* MissionManager::Row(int index) const {
  Node* list = content.Get();
  return list != nullptr && index < list->GetChildCount() ? list->GetChild(index) : nullptr;
}

// Appends the progress to the title: `shown` 3 with a target of 5 ends in "(3/5)". Ordinary titles
// also take the target as their argument, while the final one is plain text. Without localization
// the term itself is shown.
std::string MissionManager::TitleOf(const MissionInfo& info, int shown) const {
  const App* app = GetApp();
  const std::string term(MissionTitleTerm(info.type));
  std::string title;
  if (app != nullptr && app->i18n) {
    title = info.type == MissionType::Last ? app->i18n->Get(term) : app->i18n->Format(term, info.doneNum);
  } else {
    title = term;
  }
  return title + " (" + std::to_string(shown) + "/" + std::to_string(info.doneNum) + ")";
}

bool MissionManager::AdUsable() const {
  const AdsManager* ads = AdsManager::Instance();
  return ads != nullptr && (ads->RewardIsLoaded() || ads->isNotAd);
}

void MissionManager::ShowMissionList() {
  const int rows = std::min(static_cast<int>(missionData.todayMissions.size()), content ? content->GetChildCount() : 0);
  for (int i = 0; i < rows; ++i) {
    MissionInfo& info = missionData.todayMissions[static_cast<size_t>(i)];
    Node* row = Row(i);
    const bool complete = info.IsComplete();
    // A complete mission shows its target, so progress of 7 on a target of 5 reads 5/5, and so
    // does one received early through an ad.
    SetText(row, "Title", TitleOf(info, complete ? info.doneNum : info.curNum));
    info.uiIndex = i;
    SetText(row, "Reward/Text", std::to_string(info.reward.rewardNum));
    Show(row, "Done", info.isDone);
    if (info.isDone) continue;
    const bool last = info.type == MissionType::Last;
    Show(row, "Receive", complete);
    Show(row, "Reward", true);
    if (Button* receive = ButtonAt(row, "Receive")) {
      // This method runs on every refresh, and without the removal one press would call a handler
      // for each earlier refresh.
      receive->onClick.RemoveAllListeners();
      // The handler keeps the row's index, not a reference to the mission, because a new draw
      // replaces the list's elements.
      receive->onClick.AddListener([this, i] {
        PortOf<SoundPort>(GetNode()).GetCheckSound();
        ReceiveReward(i);
      });
    }
    if (last) {
      Show(row, "Undone", !complete);
    } else {
      Show(row, "AdBtn", !complete);
      if (Button* ad = ButtonAt(row, "AdBtn")) {
        ad->onClick.RemoveAllListeners();
        ad->onClick.AddListener([this, i] {
          PortOf<SoundPort>(GetNode()).GetCheckSound();
          // The ad finishes later and reports only its type, so WatchAdReceive needs the row
          // remembered here.
          curWatchAdItem = i;
          if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewardedAd(ShowAdType::Mission);
        });
      }
    }
    // Received rows have left the loop body by now, so the marker stands for a reward still to be
    // collected.
    if (info.curNum >= info.doneNum) Show(openBtn.Get(), "Tip", true);
  }
}

void MissionManager::HandleMissionData(MissionType type, int doneNum) {
  RewardsAction(GetApp(), [&] {
    for (MissionInfo& info : missionData.todayMissions) {
      if (info.type != type) continue;
      // The sum stops at the limits of int instead of wrapping round. Progress of 4 on a target of
      // 5 becomes 6 after a report of 2, which turns the marker on. The rows themselves are not
      // redrawn here; OpenDetail does that.
      info.curNum = LocalData::SaturatingAdd(info.curNum, doneNum);
      if (info.curNum >= info.doneNum && !info.isDone) Show(openBtn.Get(), "Tip", true);
    }
    StoreMissionData();
  });
}

void MissionManager::OpenDetail() {
  ShowMissionList();
  PortOf<RewardsMenuPort>(GetNode()).OpenMissionDetail();
  // Has to come after ShowMissionList, which turns the marker on again for any reward waiting.
  Show(openBtn.Get(), "Tip", false);
}

void MissionManager::RefreshAdBtn(bool isLoaded) {
  const AdsManager* ads = AdsManager::Instance();
  const bool usable = isLoaded || (ads != nullptr && ads->isNotAd);
  const int rows = content ? content->GetChildCount() : 0;
  // Stops before the last row, the final mission's, which cannot be completed by an ad. With
  // isNotAd set, the buttons work even when no ad is loaded.
  for (int i = 0; i + 1 < rows; ++i) {
    Node* row = Row(i);
    if (Button* ad = ButtonAt(row, "AdBtn")) {
      ad->interactable = usable;
      ad->RefreshLook();
    }
    Show(row, "AdBtn/AdLoad", !usable);
  }
}

void MissionManager::RewardAdFinish(ShowAdType adType) {
  if (adType == ShowAdType::Mission) WatchAdReceive();
}

void MissionManager::WatchAdReceive() {
  // The remembered row may lie outside the list, for example when a draw left it empty.
  if (curWatchAdItem < 0 || curWatchAdItem >= static_cast<int>(missionData.todayMissions.size())) return;
  const MissionInfo& info = missionData.todayMissions[static_cast<size_t>(curWatchAdItem)];
  // An ad finishing for a mission already received (a late reward) pays nothing twice.
  if (info.isDone) return;
  // Only the title shows the full target; curNum stays as it was, and isDone alone makes the
  // mission complete from then on.
  SetText(Row(curWatchAdItem), "Title", TitleOf(info, info.doneNum));
  ReceiveReward(curWatchAdItem);
}

// Pays out one mission and counts it towards the final one. Progress is not checked here, which is
// what lets an ad finish a mission early; the Receive button is shown only on complete rows.
void MissionManager::ReceiveReward(int index) {
  if (index < 0 || index >= static_cast<int>(missionData.todayMissions.size())) return;
  MissionInfo& info = missionData.todayMissions[static_cast<size_t>(index)];
  // One receipt per mission: the row's button may be pressed again while the page is open.
  if (info.isDone) return;
  RewardsAction(GetApp(), [&] {
    // `info` refers into the list, so nothing inside this action may resize it.
    info.isDone = true;
    Node* row = Row(index);
    const bool last = info.type == MissionType::Last;
    Show(row, "Done", true);
    Show(row, "Receive", false);
    Show(row, last ? "Undone" : "AdBtn", false);
    PortOf<RewardsMenuPort>(GetNode()).CoinMoveAnim(info.reward.rewardNum, MoneySource::Mission);
    // The final mission counts the others, so receiving it does not add to its own progress. With
    // a target of 3, the third ordinary receipt takes it from 2 to 3 and swaps its Undone mark for
    // the Receive button.
    if (!last) {
      for (size_t i = 0; i < missionData.todayMissions.size(); ++i) {
        MissionInfo& final = missionData.todayMissions[i];
        if (final.type != MissionType::Last) continue;
        final.curNum = LocalData::SaturatingAdd(final.curNum, 1);
        Node* finalRow = Row(static_cast<int>(i));
        SetText(finalRow, "Title", TitleOf(final, std::min(final.curNum, final.doneNum)));
        if (final.curNum >= final.doneNum && !final.isDone) {
          Show(finalRow, "Receive", true);
          Show(finalRow, "Undone", false);
        }
      }
    }
    StoreMissionData();
  });
  MissionAllDone();
}

void MissionManager::MissionAllDone() {
  const auto& list = missionData.todayMissions;
  // all_of is true for an empty list, so without this check a failed draw would hide the entry
  // button.
  if (list.empty()) return;
  if (std::all_of(list.begin(), list.end(), [](const MissionInfo& m) { return m.isDone; })) {
    if (Node* btn = openBtn.Get()) btn->SetActive(false);
  }
}

std::string MissionManager::FormatCountdown(TimeSpan left) {
  // Whole days are folded into the hours, so one day and two hours starts with 26. Hours are not
  // padded; minutes and seconds take two digits.
  const std::int64_t hours = left.Days() * 24 + left.Hours();
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lld:%02d:%02d", static_cast<long long>(hours), left.Minutes(), left.Seconds());
  return buffer;
}

void MissionManager::MissionTimeStep() {
  // The list ends at the midnight after its stamp: drawn at 22:00 and read at 23:30, it has
  // 0:30:00 left.
  const DateTime end = Stamp().Date().AddDays(1);
  const TimeSpan left = end - Now();
  if (left.Ticks() <= 0) {
    // The draw stores the present as the new stamp, which moves the end to the next midnight, so
    // one draw is enough even after several days away.
    ResetMissionData();
    ShowMissionList();
    // A new day's list is something to do again.
    if (Node* btn = openBtn.Get()) btn->SetActive(true);
    return;
  }
  if (Text* text = countdown.Get()) text->SetText(FormatCountdown(left));
}

void MissionManager::Dump(nlohmann::json& out) const {
  out["missionData"] = missionData;
  out["curWatchAdItem"] = curWatchAdItem;
  if (const Text* text = countdown.Get()) out["countdown"] = text->GetText();
  const Node* btn = openBtn.Get();
  // Tells whether the button's own switch is on, not whether it can be seen under its parents; the
  // same holds for the marker below.
  out["openBtnShown"] = btn != nullptr && btn->IsActiveSelf();
  const Node* tip = btn != nullptr ? btn->Find("Tip") : nullptr;
  out["tipShown"] = tip != nullptr && tip->IsActiveSelf();
}

}  // namespace dy
