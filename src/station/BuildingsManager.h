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
#include "station/BuildItemList.h"
#include "station/BuildTips.h"
#include "station/LevelProgress.h"
#include "station/QuickBuildPanel.h"
#include "station/WearSaver.h"

namespace dy {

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

// The station of the current level: its record, its model and its centre, and the purchase that
// ties the rest together. The build list's rows, the quick-build panel, the badge and ghost
// copies, the level progress with the sail, and the saving of wear are classes of their own
// beside it; the fields the scene and other parts address stay reachable here under their names.
// The main scene creates it on an inactive node, sets the authored fields and switches the node
// on, which runs the creation sequence.
class BuildingsManager : public Behaviour<BuildingsManager, Singleton<BuildingsManager>> {
  // Everything the manager keeps, in one plain struct: a copy of the manager (a template copied
  // with it) copies it whole, and the names below bind to the copy's own. A field the manager
  // keeps goes in here, never beside the names.
  struct Fields {
    BuildItemList items;
    QuickBuildPanel panel;
    BuildTips tips;
    LevelProgress progress;
    WearSaver wear;

    NodeHandle buildList;
    dy::BuildData buildData;
    std::vector<LevelDataAsset> levelData;
    std::vector<const Node*> levelModels;
    NodeHandle levelParent;
    std::vector<const Node*> planetModels;
    std::vector<std::shared_ptr<Material>> skyBox;
    glm::vec3 spaceStationCenter{0.0f};
    glm::vec3 spaceStationLength{0.0f};
    NodeHandle converter;
    const Node* buildTipTemplate = nullptr;
    const Node* buildEffect = nullptr;
  };
  // First, so the names below can refer into it.
  Fields fields_;
  BuildItemList& items_ = fields_.items;
  QuickBuildPanel& panel_ = fields_.panel;
  BuildTips& tips_ = fields_.tips;
  LevelProgress& progress_ = fields_.progress;
  WearSaver& wear_ = fields_.wear;

 public:
  // ---- Station state -------------------------------------------------------------------------
  // The level model (the instance of the current level's station model); each direct child is a
  // building node with a BuildController.
  NodeHandle& buildList = fields_.buildList;
  // The station record: a copy of the level's data with the saved record read over it. Rows,
  // controllers and the panel hold pointers into levelBuildData, which is never resized after load.
  dy::BuildData& buildData = fields_.buildData;
  std::vector<LevelDataAsset>& levelData = fields_.levelData;       // authoring
  std::vector<const Node*>& levelModels = fields_.levelModels;      // authoring; templates named "Level" + n
  NodeHandle& levelParent = fields_.levelParent;                    // authoring
  std::vector<const Node*>& planetModels = fields_.planetModels;    // authoring
  std::vector<std::shared_ptr<Material>>& skyBox = fields_.skyBox;  // authoring; sky materials named by level
  glm::vec3& spaceStationCenter = fields_.spaceStationCenter;
  glm::vec3& spaceStationLength = fields_.spaceStationLength;
  NodeHandle& converter = fields_.converter;
  const Node*& buildTipTemplate = fields_.buildTipTemplate;  // authoring
  const Node*& buildEffect = fields_.buildEffect;            // authoring

  // ---- The pieces' fields, under the names the scene and other parts use ----------------------
  std::vector<UiBuildItem*>& buildItems = items_.buildItems;
  NodeHandle& buildContent = items_.buildContent;
  const Node*& buildItemTemplate = items_.buildItemTemplate;
  std::vector<std::shared_ptr<const Sprite>>& itemBgImages = items_.itemBgImages;
  std::vector<std::shared_ptr<const Sprite>>& integrityImages = items_.integrityImages;

  bool& isOpenFast = panel_.isOpenFast;
  BuildInfo*& fastBuildInfo = panel_.fastBuildInfo;
  NodeHandle& fastBuild = panel_.fastBuild;
  Ref<Button>& fastBuildBtn = panel_.fastBuildBtn;

  NodeHandle& buildTip = tips_.buildTip;
  std::shared_ptr<Material>& createBuildTip = tips_.createBuildTip;

  int& curBuildNum = progress_.curBuildNum;
  int& curLevelMaxBuild = progress_.curLevelMaxBuild;
  int& curLevelUnlockBuild = progress_.curLevelUnlockBuild;
  int& gameMaxLevel = progress_.gameMaxLevel;
  bool& isLastLevel = progress_.isLastLevel;
  NodeHandle& nextLevel = progress_.nextLevel;
  Ref<Button>& sailBtn = progress_.sailBtn;
  Ref<Image>& levelProgress = progress_.levelProgress;
  Ref<Text>& levelProgressText = progress_.levelProgressText;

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
  // Copies the fields whole; the names bind to the copy's own.
  BuildingsManager(const BuildingsManager& other) : Behaviour(other), fields_(other.fields_) {}
  BuildingsManager& operator=(const BuildingsManager&) = delete;
  ~BuildingsManager() override = default;

  // The creation sequence: register, LoadBuildData, InitBuildInfo, CreateBuildItems,
  // InitGameMultiplier.
  void Awake() override;
  // SetSpaceStationCenter, once the scene (and the camera rig) stands.
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }
  std::string TypeName() const override { return "BuildingsManager"; }
  void Dump(nlohmann::json& out) const override;

  // ---- State, loading and saving -------------------------------------------------------------
  // The record and the model of "Level" + LocalData::levelName. A stored level beyond the last
  // level (or below the first) is read as the last (or first) level, so the scene is never empty.
  void LoadBuildData();
  // Hands every building node under the level model its record.
  void InitBuildInfo();
  // The station's centre and half-size, and the camera rig moved onto the centre.
  void SetSpaceStationCenter();
  // Stores the station record under "Level" + LocalData::levelName.
  void SaveBuildData();
  // A building lost integrity; the record is saved with it soon (see WearSaver).
  void NoteWear() { wear_.Note(); }
  // A random point in the ring around the station where ships patrol (y = 0).
  glm::vec3 GetSpaceshipPatrolPosition();
  // The first building node whose id is `buildId`; null when none has it.
  BuildController* GetCurBuild(std::string_view buildId) const;
  // The level whose data and model are used: LocalData::levelName held to the levels there are.
  int ResolvedLevel() const;

  // ---- Build list and purchase ---------------------------------------------------------------
  void CreateBuildItems();
  void RefreshAllBuildItem();
  void RefreshAllBuildSort() { items_.Sort(); }
  // The purchase of the next level of `buildInfo` (a record of buildData).
  void BuildBtnAddListener(BuildInfo& buildInfo);
  void RefreshBuildStatus(BuildInfo& buildInfo);
  void HandleBuildUpgradeStatus(BuildController& targetBuild);
  static std::string BuildIncomeDescription(const BuildInfo& info);

  // ---- Quick-build panel, badge and ghost copies ---------------------------------------------
  void OpenFastBuild(BuildController& targetBuild);
  void CloseFastBuild() { panel_.Close(*this); }
  // After a purchase: an open panel shows what its building offers next, or closes when that
  // building has nothing to buy now (complete, or its next level waits for another building).
  void RefreshOpenFastBuild() { panel_.Follow(GetApp()); }
  // Closes the panel whatever its opening guard says, without a sound: the game, not the player,
  // takes it away.
  void HideFastBuild() { panel_.Hide(GetApp()); }
  void RefreshBuildTipNum() { tips_.RefreshCount(buildData); }
  void CreateBuildTip(BuildController& target);

  // ---- Multiplier, integrity, progress and sailing -------------------------------------------
  void InitGameMultiplier();
  void RefreshBuildIntegrity() { items_.RefreshIntegrity(); }
  void RefreshLevelProgress(bool isInit) { progress_.Refresh(isInit); }
  void BuildDone();
  void GetSpaceStationIsSail();
  void SpaceStationSail();

 private:
  // The building's record: the one its controller was given, or the station's lookup by its id
  // for a controller not shown yet.
  BuildInfo* RecordOf(const BuildController& building);
};

}  // namespace dy
