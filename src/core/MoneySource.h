#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace dy {

// Where a change of money comes from, as the balance ledger counts it. Purchase is the one way
// money is spent; Other is what has no source of its own (the developer key, a test's payment).
enum class MoneySource : std::int32_t {
  Meteorite = 0,
  ResourceBlock,
  MaterialTank,
  Mission,
  SignIn,
  Offline,
  Offer,
  Other,
  Purchase,
};

inline constexpr std::size_t kMoneySourceCount = static_cast<std::size_t>(MoneySource::Purchase) + 1;

// The source's name in the balance report.
inline std::string_view MoneySourceName(MoneySource source) {
  constexpr std::array<std::string_view, kMoneySourceCount> names = {
      "meteorites", "resourceBlocks", "materialTanks", "missions", "signIn", "offline", "offers", "other", "purchases"};
  const auto index = static_cast<std::size_t>(source);
  return index < names.size() ? names[index] : "other";
}

}  // namespace dy
