/*
 * Makes one row per building record from a template, then keeps the rows in step with those
 * records. Create fills each row's fixed parts and hooks up its buy button; Refresh sets each
 * row's look from its record's status and re-sorts. Every row holds a raw pointer into the records
 * vector, so that vector must not reallocate or reorder its entries while the rows live. Nothing
 * here watches the records: after changing one, the caller must call Refresh for its status,
 * ShowLevel for its level texts or RefreshIntegrity for its health.
 */
#include "station/BuildItemList.h"

#include <algorithm>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "station/BuildItemView.h"
#include "station/UiBuildItem.h"

namespace dy {
namespace {

// Below this percentage the integrity bar turns to its warning sprite.
constexpr int kLowIntegrityPercent = 31;

// Poor counts too: the row keeps its button and price in view, and ShowStatus only makes the
// button unpressable.
bool CanBeBought(BuildStatus status) { return status == BuildStatus::Upgrade || status == BuildStatus::Poor; }

// An index past the authored list gives a null sprite instead of reading out of bounds.
std::shared_ptr<const Sprite> SpriteAt(const std::vector<std::shared_ptr<const Sprite>>& sprites, std::size_t index) {
  return index < sprites.size() ? sprites[index] : nullptr;
}

// The row's look for its building's status: background, buy button, lock group, done group.
void ShowStatus(Node& row, const BuildInfo& info, const std::vector<std::shared_ptr<const Sprite>>& backgrounds,
                const App* app) {
  const bool buyable = CanBeBought(info.status);
  const size_t background = buyable ? 0 : 1;
  // The empty path means the row node itself. With too few backgrounds the row keeps the sprite it
  // already has.
  if (background < backgrounds.size()) BuildItemView::SetSprite(row, "", backgrounds[background]);

  BuildItemView::SetShown(row, "BuildBtn", buyable);
  if (Node* button = row.Find("BuildBtn")) {
    // Stricter than the test that shows the button: only Upgrade can be pressed, so a Poor row
    // shows a disabled one.
    if (auto* selectable = button->GetComponent<Button>())
      selectable->interactable = info.status == BuildStatus::Upgrade;
  }
  BuildItemView::SetShown(row, "UnlockCondition", info.status == BuildStatus::Lock);
  BuildItemView::SetShown(row, "Done", info.status == BuildStatus::Done);

  // Other rows have the lock group hidden, so whatever icon and level it last held can stay.
  if (info.status != BuildStatus::Lock) return;
  const BuildUnlockCondition* condition = NextUnlockCondition(info);
  if (condition == nullptr) return;
  // Without an icon the one already in the row stays; a null sprite is never set here.
  if (auto icon = BuildItemView::Icon(row, app, condition->buildType)) {
    BuildItemView::SetSprite(row, "UnlockCondition/Icon", std::move(icon));
  }
  BuildItemView::SetText(row, "UnlockCondition/Level", std::to_string(condition->unlockLevel));
}

}  // namespace

void BuildItemList::Create(Scene* scene, std::vector<BuildInfo>& records, const App* app,
                           const std::function<void(BuildInfo&)>& buy) {
  // buildContent is a handle, so it is resolved on each call and may come back null.
  Node* content = buildContent.Get();
  if (content == nullptr || buildItemTemplate == nullptr || scene == nullptr) return;
  for (BuildInfo& info : records) {
    Node& row = scene->Instantiate(*buildItemTemplate, content, false);
    auto* item = row.GetComponent<UiBuildItem>();
    if (item == nullptr) item = &row.AddComponent<UiBuildItem>();
    // The address of the vector's own entry, not of a copy: ShowLevel later finds the row by
    // comparing this address.
    item->buildInfo = &info;
    buildItems.push_back(item);
    BuildItemView::Fill(row, "", info, app);
    if (Node* button = row.Find("BuildBtn")) {
      if (auto* press = button->GetComponent<Button>()) {
        BuildInfo* record = &info;
        // Captures a copy of `buy` and the record's address, since the parameter and the loop
        // variable are gone by the time of a click.
        press->onClick.AddListener([buy, record] { buy(*record); });
      }
    }
  }
}

void BuildItemList::Refresh(const App* app) {
  for (UiBuildItem* item : buildItems) {
    if (item->buildInfo != nullptr) ShowStatus(item->GetNode(), *item->buildInfo, itemBgImages, app);
  }
  // Must follow a status change, because the order depends on the statuses just shown.
  Sort();
}

void BuildItemList::Sort() {
  // Sorts by the enum's number, and rows without a record go last. For example Done, Poor A,
  // Upgrade, Poor B becomes Upgrade, Poor A, Poor B, Done.
  std::stable_sort(buildItems.begin(), buildItems.end(), [](const UiBuildItem* a, const UiBuildItem* b) {
    const auto status = [](const UiBuildItem* item) {
      return item->buildInfo != nullptr ? static_cast<int>(item->buildInfo->status) : std::numeric_limits<int>::max();
    };
    return status(a) < status(b);
  });
  // The sort moves only the pointers in buildItems; this carries the new order over to the nodes
  // in the scene.
  for (size_t i = 0; i < buildItems.size(); ++i) buildItems[i]->GetNode().SetSiblingIndex(static_cast<int>(i));
}

void BuildItemList::ShowLevel(const BuildInfo& record) {
  for (UiBuildItem* item : buildItems) {
    // Matches by address, so `record` must be the list's own entry; an equal copy would update no
    // row.
    if (item->buildInfo == &record) BuildItemView::FillLevel(item->GetNode(), "", record);
  }
}

void BuildItemList::RefreshIntegrity() {
  for (const UiBuildItem* item : buildItems) {
    if (item == nullptr || item->buildInfo == nullptr || item->buildInfo->status != BuildStatus::Done) continue;
    const BuildInfo& info = *item->buildInfo;
    // A building without health points reads as worn out rather than dividing by zero.
    const float p = info.maxHealth > 0 ? static_cast<float>(info.curHealth) / static_cast<float>(info.maxHealth) : 0.0f;
    const float scaled = p * 100.0f;
    // The cast drops the fraction, and the sprite is chosen from the whole number: 61 of 200
    // health is 30.5, shown as 30% with the low sprite, while 5 of 16 is 31.25, shown as 31% with
    // the normal one. The bar's fill uses the unrounded fraction.
    const int percent = static_cast<int>(scaled);
    const Node& row = item->GetNode();
    if (Node* num = row.Find("Done/Progress/Num")) {
      if (auto* text = num->GetComponent<Text>()) text->SetText(std::to_string(percent) + "%");
    }
    if (Node* active = row.Find("Done/Progress/Active")) {
      if (auto* image = active->GetComponent<Image>()) {
        image->SetSprite(SpriteAt(integrityImages, percent < kLowIntegrityPercent ? 1 : 0));
        image->SetFillAmount(p);
      }
    }
  }
}

// Rows come out in their current sorted order. Id, status and level are read from the record, the
// rest from the row's nodes, so the dump shows what was last written to the row even if the record
// has changed since.
nlohmann::json BuildItemList::Dump() const {
  nlohmann::json rows = nlohmann::json::array();
  for (const UiBuildItem* item : buildItems) {
    if (item == nullptr || item->buildInfo == nullptr) continue;
    const Node& row = item->GetNode();
    const Node* buy = row.Find("BuildBtn");
    const auto* button = buy != nullptr ? buy->GetComponent<Button>() : nullptr;
    rows.push_back({{"id", item->buildInfo->id},
                    {"status", static_cast<int>(item->buildInfo->status)},
                    {"curLevel", item->buildInfo->curLevel},
                    {"name", BuildItemView::TextAt(row, "Name")},
                    {"income", BuildItemView::TextAt(row, "Income/Text")},
                    {"price", BuildItemView::TextAt(row, "BuildBtn/Price")},
                    {"buyShown", BuildItemView::ShownAt(row, "BuildBtn")},
                    {"buyPressable", button != nullptr && button->interactable},
                    {"lockShown", BuildItemView::ShownAt(row, "UnlockCondition")},
                    {"unlockLevel", BuildItemView::TextAt(row, "UnlockCondition/Level")},
                    {"doneShown", BuildItemView::ShownAt(row, "Done")},
                    {"integrity", BuildItemView::TextAt(row, "Done/Progress/Num")}});
  }
  return rows;
}

}  // namespace dy
