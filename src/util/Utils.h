#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/calendar/DateTime.h"
#include "platform/device/Device.h"

namespace dy {

class Node;
class Random;

// A pointer event for the UI's hit query: where the pointer is and where it went down.
struct UiPointerEvent {
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
};
// How many UI elements the UI's event system finds under the event's position.
using UiRaycastAll = std::function<std::size_t(const UiPointerEvent&)>;

// Small helpers shared by several parts of the game. Each is a function of its arguments only.
namespace Utils {

// Money as display text with a unit suffix: "12345" -> "12.3K".
std::string CoinUnit(std::string_view target, char decimalSeparator = '.');

// The whole coins of `amount` x `multiplier`, the fraction dropped, from 0 up to the int limit.
// The multiplier is a float sum of hundredths, so 1.15 is really 1.1499999762: a product within a
// few millionths of a whole number counts as that number, and 500 x 1.15 pays 575, not 574.
int MultipliedIncome(double amount, float multiplier);

// `count` distinct integers from [startIndex, total), in the order drawn. A count beyond what the
// range holds is cut to the range's size.
std::vector<int> GetRandomSequence(Random& random, int startIndex, int total, int count);

// Minutes and seconds of a countdown, "MM:SS"; the minutes grow past two digits, never into hours.
// A countdown that has run out (zero or below) reads 00:00.
std::string FormatMinutesTime(float totalSeconds);

// True when both instants fall on the same calendar date; time of day is not looked at.
bool IsOneDay(DateTime t1, DateTime t2);

// True when the UI's event system finds any element under `pointer` (the mouse position, which on
// a phone follows the touch).
bool IsPointerOverUi(glm::vec2 pointer, const UiRaycastAll& raycastAll);

// True when the device reaches the internet through a carrier data network or a local network.
bool IsNetworkReachability(Device::Reachability reachability);

// Moves the pivot of `tt` to the centre of its visible parts without moving what its children
// draw, and returns the node's new world position. A model with nothing visible stays put.
// Nothing drawn under a node of `leftOut` counts (parts that are not where they belong yet).
glm::vec3 GetCenter(Node& tt, const std::vector<const Node*>& leftOut = {});
// Half the size of the box around the visible parts of `tt`; zero when nothing is visible.
glm::vec3 GetLength(const Node& tt, const std::vector<const Node*>& leftOut = {});

}  // namespace Utils
}  // namespace dy
