#pragma once

#include <string>
#include <vector>

#include "core/MissionType.h"
#include "core/ShowAdType.h"
#include "core/Singleton.h"
#include "platform/calendar/DateTime.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "rewards/MissionContent.h"
#include "rewards/MissionInfo.h"

namespace dy {

class Text;

// The daily missions: four a UTC day (three drawn from the catalogue, then the final one that
// counts the others received), their progress reported by the rest of the game through
// HandleMissionData, their rows on the mission page and the countdown to the next draw. Today's
// list and the stamp of its draw are kept in the preference store, each change stored at once.
class MissionManager : public Behaviour<MissionManager, Singleton<MissionManager>> {
 public:
  // Rows of the page: three ordinary missions and the final one.
  static constexpr int kOrdinaryCount = 3;
  // How often the countdown is recomputed (game time).
  static constexpr float kCountdownStep = 1.0f;

  // ---- Authored --------------------------------------------------------------------------------
  std::vector<MissionInfo> missionInfos;  // the catalogue; the last entry is the final mission
  NodeHandle content;                     // the page's rows; child i shows mission i
  NodeHandle openBtn;                     // the entry button, with its attention marker "Tip"
  Ref<Text> countdown;

  // ---- State -----------------------------------------------------------------------------------
  MissionContent missionData;
  int curWatchAdItem = 0;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  std::string TypeName() const override { return "MissionManager"; }
  void Dump(nlohmann::json& out) const override;

  // `doneNum` more (signed) of `type` for every mission of today's list of that type; stored.
  void HandleMissionData(MissionType type, int doneNum);
  // The entry button's action: fresh rows, the page, the marker off.
  void OpenDetail();
  void RefreshAdBtn(bool isLoaded);
  void RewardAdFinish(ShowAdType adType);

  void Init();
  // The day's draw: the stamp, three distinct ordinary missions, then the final one; stored.
  void ResetMissionData();
  void ShowMissionList();
  void ReceiveReward(int index);
  void WatchAdReceive();
  void MissionAllDone();
  // The time left until the list is renewed, as the countdown shows it ("7:05:09").
  static std::string FormatCountdown(TimeSpan left);
  // The load check of a stored list: one the page cannot show (not three ordinary missions and the
  // final one, a target of 0 or less, a negative reward) is a fault and gives way to `defaults`.
  static void CheckRecord(const MissionContent& defaults, MissionContent& record, std::vector<std::string>& problems);
  // One step of the countdown: the label, and a new draw once the day has ended.
  void MissionTimeStep();

 private:
  DateTime Now() const;
  // The stamp of the current list's draw, or the present when none is stored or readable.
  DateTime Stamp() const;
  void StoreMissionData();
  // True when the record can serve as today's list.
  static bool IsUsable(const MissionContent& data, std::string& problem);
  std::string TitleOf(const MissionInfo& info, int shown) const;
  Node* Row(int index) const;
  bool AdUsable() const;

  float countdownTime_ = 0.0f;
  bool countdownRunning_ = true;
  bool subscribed_ = false;
};

}  // namespace dy
