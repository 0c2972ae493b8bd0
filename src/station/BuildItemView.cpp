/*
 * Writes a building's data into the named elements of a row or panel, and reads the shown state
 * back for the dump. Fill sets everything and leaves the two level-dependent texts to FillLevel,
 * which can also be called alone after a purchase. Both put the prefix before each path and pass
 * it to the small setters, which look the element up again on every call and do nothing if it is
 * absent.
 */
#include "station/BuildItemView.h"

#include <string>
#include <utility>

#include "core/GamePorts.h"
#include "platform/app/App.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "station/BaseUtils.h"
#include "station/BuildingsManager.h"
#include "station/StationPorts.h"
#include "util/Utils.h"

namespace dy {
namespace {

template <class T>
T* ComponentAt(Node& root, std::string_view path) {
  // An empty path stands for `root` itself, which is how a caller reaches the row's or badge's own
  // component.
  Node* node = path.empty() ? &root : root.Find(path);
  return node != nullptr ? node->GetComponent<T>() : nullptr;
}

std::string Joined(std::string_view prefix, std::string_view path) {
  std::string joined(prefix);
  joined += path;
  return joined;
}

}  // namespace

std::optional<int> BuildItemView::ShownPrice(const BuildInfo& info) {
  // With prices {100, 250}, a building at level 1 shows price[1] = 250, its next level. Once Done
  // at level 2 it shows price[1] again, where index 2 would be past the end.
  const int index = info.status == BuildStatus::Done ? info.curLevel - 1 : info.curLevel;
  // The index is -1 for a record marked Done at level 0, so both ends are checked before the cast
  // to size_t.
  if (index < 0 || static_cast<size_t>(index) >= info.price.size()) return std::nullopt;
  return info.price[static_cast<size_t>(index)];
}

std::string BuildItemView::ShownPriceText(const BuildInfo& info) {
  const std::optional<int> price = ShownPrice(info);
  return price ? Utils::CoinUnit(std::to_string(*price)) : std::string();
}

std::shared_ptr<const Sprite> BuildItemView::Icon(const Node& root, const App* app, BuildName kind) {
  // Checked first, so the icon port is not looked up when there is no UI to take a sprite from.
  if (app == nullptr || app->ui == nullptr) return nullptr;
  const std::string name = BaseUtils::GetBuildIcon(PortOf<IconPort>(root).Icons(), kind);
  return name.empty() ? nullptr : app->ui->GetSprite(name);
}

void BuildItemView::Fill(Node& root, std::string_view prefix, const BuildInfo& info, const App* app) {
  // If no icon is found, the template's own image stays.
  if (auto icon = Icon(root, app, info.buildName)) SetSprite(root, Joined(prefix, "Icon/Image"), std::move(icon));
  SetTerm(root, Joined(prefix, "Name"), BaseUtils::GetBuildName(info.buildName));
  SetTerm(root, Joined(prefix, "Description"), BaseUtils::GetBuildDescribe(info.buildName));
  FillLevel(root, prefix, info);
}

void BuildItemView::FillLevel(Node& root, std::string_view prefix, const BuildInfo& info) {
  SetText(root, Joined(prefix, "Income/Text"), BuildingsManager::BuildIncomeDescription(info));
  // The price depends on status as well as level, so both must be up to date in `info` before this
  // call.
  SetText(root, Joined(prefix, "BuildBtn/Price"), ShownPriceText(info));
}

void BuildItemView::SetText(Node& root, std::string_view path, std::string text) {
  if (auto* label = ComponentAt<Text>(root, path)) label->SetText(std::move(text));
}

void BuildItemView::SetTerm(Node& root, std::string_view path, std::string term) {
  if (auto* localized = ComponentAt<LocalizedText>(root, path)) localized->SetTerm(std::move(term));
}

void BuildItemView::SetSprite(Node& root, std::string_view path, std::shared_ptr<const Sprite> sprite) {
  if (auto* image = ComponentAt<Image>(root, path)) image->SetSprite(std::move(sprite));
}

void BuildItemView::SetShown(Node& root, std::string_view path, bool shown) {
  Node* node = path.empty() ? &root : root.Find(path);
  // SetActive is called only on a real change. The comparison uses the node's own switch, so a
  // hidden parent does not affect it.
  if (node != nullptr && node->IsActiveSelf() != shown) node->SetActive(shown);
}

std::string BuildItemView::TextAt(const Node& root, std::string_view path) {
  // The path goes straight to Find, without the setters' rule that an empty one means the root.
  const Node* node = root.Find(path);
  if (node == nullptr) return {};
  // Text is asked first, so an element with both components reports its displayed string, not its
  // term.
  if (const auto* text = node->GetComponent<Text>()) return text->GetText();
  if (const auto* localized = node->GetComponent<LocalizedText>()) return localized->GetTerm();
  return {};
}

bool BuildItemView::ShownAt(const Node& root, std::string_view path) {
  const Node* node = root.Find(path);
  return node != nullptr && node->IsActiveSelf();
}

}  // namespace dy
