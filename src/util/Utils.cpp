#include "util/Utils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "platform/random/Random.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Node.h"
#include "util/GoldNum.h"

namespace dy::Utils {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Whether `n` lies under (or is) one of `leftOut`, looking no higher than `tt`.
bool Under(const Node& n, const Node& tt, const std::vector<const Node*>& leftOut) {
  if (leftOut.empty()) return false;
  for (const Node* at = &n; at != nullptr; at = at->GetParent()) {
    if (std::find(leftOut.begin(), leftOut.end(), at) != leftOut.end()) return true;
    if (at == &tt) break;
  }
  return false;
}

// The box around the renderers of `tt` that count as its visible parts: on active nodes, not
// behind the model (local z above 0), not a ship parked on it and not under a node left out.
// None counts: no box.
std::optional<Bounds> VisibleBounds(const Node& tt, const std::vector<const Node*>& leftOut) {
  std::vector<const Renderer*> counted;
  for (const Renderer* r : tt.GetComponentsInChildren<Renderer>(false)) {
    const Node& n = r->GetNode();
    if (!n.IsActiveSelf() || n.GetLocalPosition().z > 0.0f || n.CompareTag("Spaceship")) continue;
    if (Under(n, tt, leftOut)) continue;
    counted.push_back(r);
  }
  if (counted.empty()) return std::nullopt;
  glm::vec3 sum(0.0f);
  for (const Renderer* r : counted) sum += r->GetWorldBounds().center;
  Bounds box{sum / static_cast<float>(counted.size()), glm::vec3(0.0f)};
  for (const Renderer* r : counted) box.Encapsulate(r->GetWorldBounds());
  return box;
}

}  // namespace

std::string CoinUnit(std::string_view target, char decimalSeparator) {
  GoldNum num(target, decimalSeparator);
  return num.GoldCountText();
}

int MultipliedIncome(double amount, float multiplier) {
  const double value = amount * static_cast<double>(multiplier);
  if (!(value > 0.0)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  const double whole = std::round(value);
  constexpr double kFloatSlack = 1e-5;  // relative; far above a float sum's error, far below 1 coin in 100
  return static_cast<int>(std::abs(value - whole) <= value * kFloatSlack ? whole : std::floor(value));
}

std::vector<int> GetRandomSequence(Random& random, int startIndex, int total, int count) {
  const long long span = static_cast<long long>(total) - startIndex;
  if (span <= 0 || count <= 0) return {};
  count = static_cast<int>(std::min<long long>(count, span));
  // Slot k of the pool holds startIndex + k until a draw moves the last entry still in play into
  // it; only moved slots are stored, so a wide range costs no memory.
  std::unordered_map<long long, int> moved;
  auto at = [&](long long k) {
    const auto it = moved.find(k);
    return it == moved.end() ? static_cast<int>(startIndex + k) : it->second;
  };
  std::vector<int> result;
  result.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const long long slot = static_cast<long long>(random.Range(startIndex, total - i)) - startIndex;
    result.push_back(at(slot));
    moved[slot] = at(span - i - 1);
  }
  return result;
}

std::string FormatMinutesTime(float totalSeconds) {
  if (!(totalSeconds > 0.0f)) return "00:00";
  const double seconds = totalSeconds;
  const auto minutes = static_cast<long long>(std::min(seconds / 60.0, 9.0e15));
  const auto rest = static_cast<int>(std::fmod(seconds, 60.0));
  return fmt::format("{:02}:{:02}", minutes, rest);
}

bool IsOneDay(DateTime t1, DateTime t2) {
  // Same day number since the calendar's start is the same year, month and day.
  return FloorDiv(t1.Ticks(), TimeSpan::kTicksPerDay) == FloorDiv(t2.Ticks(), TimeSpan::kTicksPerDay);
}

bool IsPointerOverUi(glm::vec2 pointer, const UiRaycastAll& raycastAll) {
  if (!raycastAll) return false;
  return raycastAll(UiPointerEvent{pointer, pointer}) > 0;
}

bool IsNetworkReachability(Device::Reachability reachability) {
  return reachability == Device::Reachability::ViaCarrierDataNetwork ||
         reachability == Device::Reachability::ViaLocalAreaNetwork;
}

glm::vec3 GetCenter(Node& tt, const std::vector<const Node*>& leftOut) {
  const glm::vec3 stood = tt.GetPosition();
  tt.SetPosition(glm::vec3(0.0f));
  const std::optional<Bounds> box = VisibleBounds(tt, leftOut);
  tt.SetPosition(stood);
  if (!box) return stood;
  const glm::vec3 offset = box->center;
  for (int i = 0; i < tt.GetChildCount(); ++i) tt.GetChild(i)->Translate(-offset);
  tt.Translate(offset);
  return tt.GetPosition();
}

glm::vec3 GetLength(const Node& tt, const std::vector<const Node*>& leftOut) {
  const std::optional<Bounds> box = VisibleBounds(tt, leftOut);
  return box ? box->extents : glm::vec3(0.0f);
}

}  // namespace dy::Utils
