#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Node.h"
#include "station/BuildInfo.h"

namespace dy {

class App;
class Scene;
class UiBuildItem;
struct Sprite;

// The rows of the build list: one per building, kept sorted so that what can be bought now stands
// on top, each showing its building's status and, once complete, its integrity. The rows point at
// the station record's own entries, which outlive them.
class BuildItemList {
 public:
  std::vector<UiBuildItem*> buildItems;
  NodeHandle buildContent;                                     // authoring
  const Node* buildItemTemplate = nullptr;                     // authoring
  std::vector<std::shared_ptr<const Sprite>> itemBgImages;     // authoring; [0] buyable, [1] locked/done
  std::vector<std::shared_ptr<const Sprite>> integrityImages;  // authoring; [0] normal, [1] low

  // One row per record under buildContent, its buy button leading to `buy` with that record.
  // Without a parent, a template or a scene there are no rows.
  void Create(Scene* scene, std::vector<BuildInfo>& records, const App* app,
              const std::function<void(BuildInfo&)>& buy);
  // Every row's look for its record's status, then the order.
  void Refresh(const App* app);
  // Stable, so that rows of equal status keep the order they had: the list does not shuffle
  // under the player's finger when the balance changes.
  void Sort();
  // The income and price of the rows of `record`, after its level changed.
  void ShowLevel(const BuildInfo& record);
  // The integrity bar and percentage of every completed building's row.
  void RefreshIntegrity();
  // The rows as the page shows them, one object each, for the state dump.
  nlohmann::json Dump() const;
};

}  // namespace dy
