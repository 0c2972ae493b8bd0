#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "station/BuildInfo.h"

namespace dy {

class App;
class Node;
struct Sprite;

// What a build list row and the quick-build panel both show of a building: icon, name and
// description terms, the income text and the price. The two are laid out alike, the panel's
// elements one level down under "Item/", so one filler serves both.
struct BuildItemView {
  // The last price paid once the building is Done, otherwise the next level's price; nothing
  // when the price list has no such entry (a data error, shown as an empty price).
  static std::optional<int> ShownPrice(const BuildInfo& info);
  static std::string ShownPriceText(const BuildInfo& info);

  // The sprite of a building kind's icon, from the app's UI sprites; null without either.
  static std::shared_ptr<const Sprite> Icon(const Node& root, const App* app, BuildName kind);

  // Icon, name, description, income and price of `info`, under `prefix` ("" for a row, "Item/"
  // for the panel). Elements missing from the template are skipped.
  static void Fill(Node& root, std::string_view prefix, const BuildInfo& info, const App* app);
  // Only the income text and the price, which change with the building's level.
  static void FillLevel(Node& root, std::string_view prefix, const BuildInfo& info);

  // Small setters that skip a missing element or component.
  static void SetText(Node& root, std::string_view path, std::string text);
  static void SetTerm(Node& root, std::string_view path, std::string term);
  static void SetSprite(Node& root, std::string_view path, std::shared_ptr<const Sprite> sprite);
  static void SetShown(Node& root, std::string_view path, bool shown);

  // What the state dump reads back: a label's text or a localized element's term ("" without
  // either), and whether an element is switched on.
  static std::string TextAt(const Node& root, std::string_view path);
  static bool ShownAt(const Node& root, std::string_view path);
};

}  // namespace dy
