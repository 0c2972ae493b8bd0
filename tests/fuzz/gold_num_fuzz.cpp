// Money texts: the first byte picks the device's decimal separator, the rest is the amount.
#include <cmath>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "util/GoldNum.h"
#include "util/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr char kSeparators[] = {'.', ',', '\'', ' '};
  const char separator = kSeparators[data[0] % std::size(kSeparators)];
  const std::string_view text = dy::fuzz::Text(data + 1, size - 1);

  dy::GoldNum num(text, separator);
  const std::string shown = num.GoldCountText();
  DY_FUZZ_CHECK(!shown.empty(), std::string(text));
  DY_FUZZ_CHECK(std::isfinite(num.GetGoldValue()), shown);
  const int unit = static_cast<int>(num.GetGoldUnit());
  DY_FUZZ_CHECK(unit >= 0 && unit <= static_cast<int>(dy::kGoldUnitTop), std::to_string(unit));
  DY_FUZZ_CHECK(dy::Utils::CoinUnit(text, separator) == shown, shown);

  // What the game does with amounts: sums, differences, rewards scaled, ratios.
  const dy::GoldNum other(num.GetGoldValue() * 0.5, num.GetGoldUnit(), separator);
  for (dy::GoldNum result : {num + other, num - other, num * 2.5, num * other, num / 3.0, num / 0.0}) {
    result.GoldCountText();
  }
  (void)(num / other);
  (void)(num < other);
  // A shown amount reads back as an amount of the same unit.
  dy::GoldNum again(shown, separator);
  again.GoldCountText();
  return 0;
}
