#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "core/Singleton.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "station/BuildData.h"

namespace dy {

class App;
class BuildController;
class Button;
class Image;
class Material;
class Text;
class UiBuildItem;
struct Sprite;

// One level's balance data as authored: the asset's name ("Level" + n) and its contents. The
// station only ever copies `data`; play never changes an asset.
struct LevelDataAsset {
  std::string name;
  std::shared_ptr<const BuildData> data;
};

// The station of the current level: its record, its model, the build list, the quick-build panel,
// the income multiplier, the level progress and the sail. The main scene creates it on an inactive
// node, sets the authored fields and switches the node on, which runs the creation sequence.
//
// The operations are split by concern over BuildingsManager.cpp (state, loading, saving),
// BuildingsManagerBuildList.cpp (rows and purchase), BuildingsManagerQuickBuild.cpp (panel, badge,
// ghost copy) and BuildingsManagerProgress.cpp (multiplier, integrity, progress, sail).
class BuildingsManager : public Behaviour<BuildingsManager, Singleton<BuildingsManager>> {
 public:
  // ---- Station state -------------------------------------------------------------------------
  // The level model (the instance of the current level's station model); each direct child is a
  // building node with a BuildController.
  NodeHandle buildList;
  // The station record: a copy of the level's data with the saved record read over it. Rows,
  // controllers and the panel hold pointers into levelBuildData, which is never resized after load.
  dy::BuildData buildData;
  std::vector<LevelDataAsset> levelData;          // authoring
  std::vector<const Node*> levelModels;           // authoring; templates named "Level" + n
  NodeHandle levelParent;                         // authoring
  std::vector<const Node*> planetModels;          // authoring
  std::vector<std::shared_ptr<Material>> skyBox;  // authoring; sky materials named by level
  glm::vec3 spaceStationCenter{0.0f};
  glm::vec3 spaceStationLength{0.0f};
  NodeHandle converter;
  const Node* buildTipTemplate = nullptr;  // authoring
  const Node* buildEffect = nullptr;       // authoring

  // ---- Build list ----------------------------------------------------------------------------
  std::vector<UiBuildItem*> buildItems;
  NodeHandle buildContent;                                  // authoring
  const Node* buildItemTemplate = nullptr;                  // authoring
  std::vector<std::shared_ptr<const Sprite>> itemBgImages;  // authoring; [0] buyable, [1] locked/done

  // ---- Quick-build panel ---------------------------------------------------------------------
  bool isOpenFast = false;
  BuildInfo* fastBuildInfo = nullptr;
  NodeHandle buildTip;                       // authoring; the badge, with a child "Text"
  NodeHandle fastBuild;                      // authoring
  Ref<Button> fastBuildBtn;                  // authoring
  std::shared_ptr<Material> createBuildTip;  // authoring; the ghost copies' material

  // ---- Progress and sailing ------------------------------------------------------------------
  int curBuildNum = 0;
  int curLevelMaxBuild = 0;
  int curLevelUnlockBuild = 0;
  int gameMaxLevel = 0;
  bool isLastLevel = false;

  // ---- Wear saving ---------------------------------------------------------------------------
  // The frame-end step that saves pending wear; a copy of the manager starts without one.
  struct WearSaveStep {
    App* app = nullptr;
    int id = 0;
    WearSaveStep() = default;
    WearSaveStep(const WearSaveStep&) {}
    WearSaveStep& operator=(const WearSaveStep&) { return *this; }
  };
  WearSaveStep wearSaveStep;
  bool wearPending = false;
  double lastSavedAt = -1.0e9;  // real seconds of the app's clock
  long long lastSavedFrame = -1;
  NodeHandle nextLevel;                                        // authoring
  Ref<Button> sailBtn;                                         // authoring
  std::vector<std::shared_ptr<const Sprite>> integrityImages;  // authoring; [0] normal, [1] low
  Ref<Image> levelProgress;                                    // authoring
  Ref<Text> levelProgressText;                                 // authoring

  // ---- Read-only views for other parts -------------------------------------------------------
  dy::BuildData& BuildData() { return buildData; }
  const dy::BuildData& BuildData() const { return buildData; }
  glm::vec3 SpaceStationCenter() const { return spaceStationCenter; }
  glm::vec3 SpaceStationLength() const { return spaceStationLength; }
  const Node* BuildTipTemplate() const { return buildTipTemplate; }
  const Node* BuildEffect() const { return buildEffect; }
  Node* BuildList() const { return buildList.Get(); }
  Node* FastBuild() const { return fastBuild.Get(); }
  Node* Converter() const { return converter.Get(); }
  void SetConverter(Node* node) { converter = node != nullptr ? node->GetHandle() : NodeHandle(); }

  // ---- Lifecycle -----------------------------------------------------------------------------
  BuildingsManager() = default;
  BuildingsManager(const BuildingsManager&) = default;
  ~BuildingsManager() override;

  // The creation sequence: register, LoadBuildData, InitBuildInfo, CreateBuildItems,
  // InitGameMultiplier.
  void Awake() override;
  // SetSpaceStationCenter, once the scene (and the camera rig) stands.
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }
  std::string TypeName() const override { return "BuildingsManager"; }
  void Dump(nlohmann::json& out) const override;

  // ---- State, loading and saving (BuildingsManager.cpp) --------------------------------------
  // The record and the model of "Level" + LocalData::levelName. A stored level beyond the last
  // level (or below the first) is read as the last (or first) level, so the scene is never empty.
  void LoadBuildData();
  // Hands every building node under the level model its record.
  void InitBuildInfo();
  // The station's centre and half-size, and the camera rig moved onto the centre.
  void SetSpaceStationCenter();
  // Stores the station record under "Level" + LocalData::levelName.
  void SaveBuildData();
  // A building lost integrity. Wear alone saves the record at the end of a frame, at most once a
  // second (sixteen buildings wearing out of step would otherwise save sixteen times a second)
  // and not in a frame that saved it already; a kill loses at most that second of wear.
  void NoteWear();
  // A random point in the ring around the station where ships patrol (y = 0).
  glm::vec3 GetSpaceshipPatrolPosition();
  // The first building node whose id is `buildId`; null when none has it.
  BuildController* GetCurBuild(std::string_view buildId) const;
  // The level whose data and model are used: LocalData::levelName held to the levels there are.
  int ResolvedLevel() const;

  // ---- Build list and purchase (BuildingsManagerBuildList.cpp) -------------------------------
  void CreateBuildItems();
  void RefreshAllBuildItem();
  void RefreshAllBuildSort();
  // The purchase of the next level of `buildInfo` (a record of buildData).
  void BuildBtnAddListener(BuildInfo& buildInfo);
  void RefreshBuildStatus(BuildInfo& buildInfo);
  void HandleBuildUpgradeStatus(BuildController& targetBuild);
  static std::string BuildIncomeDescription(const BuildInfo& info);

  // ---- Quick-build panel (BuildingsManagerQuickBuild.cpp) ------------------------------------
  void OpenFastBuild(BuildController& targetBuild);
  void CloseFastBuild();
  // After a purchase: an open panel shows what its building offers next, or closes when that
  // building has nothing to buy now (complete, or its next level waits for another building).
  void RefreshOpenFastBuild();
  // Closes the panel whatever its opening guard says, without a sound: the game, not the player,
  // takes it away.
  void HideFastBuild();
  void RefreshBuildTipNum();
  void CreateBuildTip(BuildController& target);

  // ---- Multiplier, integrity, progress and sailing (BuildingsManagerProgress.cpp) -------------
  void InitGameMultiplier();
  void RefreshBuildIntegrity();
  void RefreshLevelProgress(bool isInit);
  void BuildDone();
  void GetSpaceStationIsSail();
  void SpaceStationSail();

 private:
  void FlushWear();
  void DropWearSaveStep();
};

}  // namespace dy
