#pragma once

#include <string>

#include "core/MissionType.h"
#include "platform/store/RecordWriter.h"
#include "rewards/MissionReward.h"

namespace dy {

// One daily mission: a catalogue entry, or a copy of one in today's list with its progress.
struct MissionInfo {
  std::string name;
  MissionType type = MissionType::Money;
  MissionReward reward;
  int doneNum = 0;      // the target
  int curNum = 0;       // progress; may pass the target or fall below 0
  bool isDone = false;  // the reward has been received
  int uiIndex = 0;

  // Complete once progress reaches the target, or once received.
  bool IsComplete() const { return curNum >= doneNum || isDone; }

  bool operator==(const MissionInfo&) const = default;
};
DY_RECORD(MissionInfo, name, type, reward, doneNum, curNum, isDone, uiIndex)

}  // namespace dy
