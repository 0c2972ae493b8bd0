#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "station/BuildData.h"

namespace dy {

class App;
class Button;
class Image;
class Text;

// How far the level's station is built, and the way to the next level once it is complete: the
// progress bar counts the levels bought and delivered, and the sail button appears when every
// building is complete and no construction is under way (never on the game's last level).
class LevelProgress {
 public:
  int curBuildNum = 0;  // constructions under way
  int curLevelMaxBuild = 0;
  int curLevelUnlockBuild = 0;
  int gameMaxLevel = 0;
  bool isLastLevel = false;
  NodeHandle nextLevel;         // authoring
  Ref<Button> sailBtn;          // authoring
  Ref<Image> levelProgress;     // authoring
  Ref<Text> levelProgressText;  // authoring

  // Adds the level's size (every building's maxLevel) and what already stands (their curLevel).
  void Count(const BuildData& station);
  // The bar and its percentage; a call after a completed construction counts it first.
  void Refresh(bool isInit);
  void BuildStarted() { curBuildNum += 1; }
  // A construction completed; true when none is under way any more.
  bool BuildFinished() { return --curBuildNum <= 0; }
  // Shows the marker and the pulsing sail button, bound to `sail`, once every building is
  // complete; nothing on the last level.
  void OfferSail(const BuildData& station, App* app, std::function<void()> sail);
  void HideSailButton();
  void Dump(nlohmann::json& out) const;
};

}  // namespace dy
