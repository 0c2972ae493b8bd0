/*
 * Holds an amount as a mantissa and a unit, each unit worth 1000 of the one before, and converts
 * it from and to text such as "1.5K". Both constructors finish with Normalise, which picks the
 * unit. Arithmetic turns the operands into plain doubles with Amount and builds the result through
 * FromAmount, so results are normalised again and keep the left operand's decimal separator.
 * GoldCountText makes the display text: whole numbers in unit N, one decimal place at most above
 * it.
 */
#include "util/GoldNum.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace dy {

namespace {

// Indexed by GoldUnit's numeric value, so the order must match the enum.
constexpr std::array<std::string_view, kGoldUnitCount> kNames = {
    "N",   "K",   "M",   "B",  "T",  "Qua", "Qui", "Sex", "Sep", "Oct", "Non", "Dec", "Und", "Duo", "Tre", "Qtd",
    "Qqd", "Sed", "Std", "NN", "OO", "PP",  "QQ",  "RR",  "SS",  "TT",  "UU",  "VV",  "WW",  "XX",  "YY",  "ZZ"};

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view text, std::string_view set) {
  const auto first = text.find_first_not_of(set);
  // Text made up entirely of `set` gives an empty view, which ParseNumber rejects and the
  // constructor reads as 0.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(set);
  return text.substr(first, last - first + 1);
}

// Reads the whole text as a finite number written with the device's decimal separator.
template <class T>
std::optional<T> ParseNumber(std::string_view text, char decimalSeparator) {
  std::string s(text);
  // std::from_chars knows only '.', so with ',' as separator "1,5" is rewritten to "1.5" first.
  if (decimalSeparator != '.') {
    for (char& c : s) {
      if (c == decimalSeparator) c = '.';
    }
  }
  std::string_view v(s);
  // std::from_chars refuses a leading '+', so one is dropped. "+-5" keeps its plus and is
  // therefore rejected.
  if (v.size() > 1 && v.front() == '+' && v[1] != '-' && v[1] != '+') v.remove_prefix(1);
  if (v.empty()) return std::nullopt;
  T out{};
  const auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out, std::chars_format::general);
  // Trailing characters and overflow fail here, and so do "inf" and "nan", which std::from_chars
  // itself accepts.
  if (ec != std::errc() || ptr != v.data() + v.size() || !std::isfinite(out)) return std::nullopt;
  return out;
}

std::int32_t TruncateToInt32(double v) {
  // Clamped before the cast, because converting an out-of-range double to an integer is undefined.
  // In range the fraction is dropped: 499.9 gives 499.
  if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// The value as it reads with 15 significant digits, rounded to one decimal place with ties to
// even, as the text of a number ("-12.3", "4e20").
std::string RoundToOneDecimal(double v) {
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  const std::string_view text(buf, static_cast<size_t>(written.ptr - buf));
  const bool negative = text.front() == '-';
  const std::string_view body = negative ? text.substr(1) : text;
  std::array<int, 15> digits{};
  digits[0] = body[0] - '0';
  // The + 1 steps over the decimal point at body[1].
  for (int k = 1; k < 15; ++k) digits[static_cast<size_t>(k)] = body[static_cast<size_t>(k) + 1] - '0';
  int exponent = 0;
  const std::string_view expText = body.substr(body.find('e') + 1);
  std::from_chars(expText.data() + (expText.front() == '+' ? 1 : 0), expText.data() + expText.size(), exponent);

  const std::string sign = negative ? "-" : "";
  // Digit k stands for 10^(exponent - k); the tenths digit is k = exponent + 1.
  const int keep = exponent + 2;
  // All 15 digits lie at or above the tenths, so there is nothing to round, and digits[keep] below
  // would be out of bounds. 4e20 becomes "400000000000000e6".
  if (keep >= 15) {
    std::string all;
    for (int d : digits) all.push_back(static_cast<char>('0' + d));
    return sign + all + "e" + std::to_string(exponent - 14);
  }
  // Below 0.01 even the first digit is too small to reach a tenth. At keep == 0 it still can: 0.06
  // rounds up to 0.1.
  if (keep < 0) return "0";
  long long kept = 0;
  for (int k = 0; k < keep; ++k) kept = kept * 10 + digits[static_cast<size_t>(k)];
  const int first = digits[static_cast<size_t>(keep)];
  bool restNonZero = false;
  for (int k = keep + 1; k < 15; ++k) restNonZero = restNonZero || digits[static_cast<size_t>(k)] != 0;
  // `kept` counts tenths. 2.25 has kept 22 and an exact 5 after it, so the even 22 stays and gives
  // "2.2"; 2.35 has the odd 23 and goes up to "2.4".
  const bool up = first > 5 || (first == 5 && (restNonZero || kept % 2 == 1));
  if (up) ++kept;
  // Tested after rounding, so a small negative value does not come out as "-0.0".
  if (kept == 0) return "0";
  return sign + std::to_string(kept / 10) + "." + std::to_string(kept % 10);
}

// General format of a single-precision number: at most 7 significant digits, no trailing zeros,
// scientific notation ("1.234568E+08") only for very large or very small values.
std::string FormatGeneral(const std::string& number) {
  float f = 0.0f;
  std::from_chars(number.data(), number.data() + number.size(), f, std::chars_format::general);
  double shown = f;
  if (!std::isfinite(f)) {
    // Beyond single precision (only mantissas far past the top unit get here).
    std::from_chars(number.data(), number.data() + number.size(), shown, std::chars_format::general);
  }
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, shown, std::chars_format::general, 7);
  std::string out(buf, written.ptr);
  for (char& c : out) {
    if (c == 'e') c = 'E';
  }
  return out;
}

}  // namespace

std::string_view GoldUnitName(GoldUnit unit) {
  const auto i = static_cast<size_t>(unit);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

GoldNum::GoldNum(std::string_view target, char decimalSeparator) : decimalSeparator_(decimalSeparator) {
  const std::string_view text = Trim(target, kWhiteSpace);
  // From the top unit down, so that doubled names are tried before single letters: "5TT" must
  // match "TT" before "T" can claim it.
  for (int i = static_cast<int>(kGoldUnitTop); i >= 0; --i) {
    const std::string_view name = kNames[static_cast<size_t>(i)];
    if (!text.ends_with(name)) continue;
    // Every letter of the unit goes from both ends, not just one suffix: "KK5K" reads as 5K.
    const auto value = ParseNumber<float>(Trim(text, name), decimalSeparator);
    // An unreadable number drops its unit as well, leaving 0 in unit N.
    goldValue = value ? static_cast<double>(*value) : 0.0;
    goldUnit = value ? static_cast<GoldUnit>(i) : GoldUnit::N;
    Normalise();
    return;
  }
  goldValue = ParseNumber<double>(text, decimalSeparator).value_or(0.0);
  goldUnit = GoldUnit::N;
  Normalise();
}

GoldNum::GoldNum(double value, GoldUnit unit, char decimalSeparator)
    : goldUnit(unit), goldValue(value), decimalSeparator_(decimalSeparator) {
  // Infinity has to go before Normalise, where dividing it by 1000 would leave it infinite and
  // carry it to the top unit.
  if (!std::isfinite(goldValue)) goldValue = std::isnan(goldValue) ? 0.0 : std::copysign(DBL_MAX, goldValue);
  if (static_cast<int>(goldUnit) < 0 || goldUnit > kGoldUnitTop)
    goldUnit = goldUnit > kGoldUnitTop ? kGoldUnitTop : GoldUnit::N;
  Normalise();
}

void GoldNum::Normalise() {
  // The two loops work as a pair. 1500 becomes 1.5 K and stays there, while 600 climbs to 0.6 K
  // and the second loop brings it back to 600 N. Zero and negative values pass through both
  // unchanged.
  while (goldValue > 500.0 && goldUnit < kGoldUnitTop) {
    goldValue /= 1000.0;
    goldUnit = static_cast<GoldUnit>(static_cast<int>(goldUnit) + 1);
  }
  while (goldValue > 0.0 && goldValue < 1.0 && goldUnit > GoldUnit::N) {
    goldValue *= 1000.0;
    goldUnit = static_cast<GoldUnit>(static_cast<int>(goldUnit) - 1);
  }
}

std::string GoldNum::FormatWithUnit() const {
  std::string text = FormatGeneral(RoundToOneDecimal(goldValue));
  if (decimalSeparator_ != '.') {
    for (char& c : text) {
      if (c == '.') c = decimalSeparator_;
    }
  }
  return text + std::string(GoldUnitName(goldUnit));
}

const std::string& GoldNum::GoldCountText() {
  // The returned reference is to the member, which the next call overwrites.
  goldCountText = goldUnit == GoldUnit::N ? std::to_string(TruncateToInt32(goldValue)) : FormatWithUnit();
  return goldCountText;
}

double GoldNum::Amount() const { return goldValue * std::pow(1000.0, static_cast<int>(goldUnit)); }

GoldNum GoldNum::FromAmount(double amount, char decimalSeparator) {
  return GoldNum(amount, GoldUnit::N, decimalSeparator);
}

GoldNum operator+(const GoldNum& a, const GoldNum& b) {
  // For example, 1.5 K + 600 N is 2100, which normalises to 2.1 K.
  return GoldNum::FromAmount(a.Amount() + b.Amount(), a.decimalSeparator_);
}

GoldNum operator-(const GoldNum& a, const GoldNum& b) {
  return GoldNum::FromAmount(a.Amount() - b.Amount(), a.decimalSeparator_);
}

GoldNum operator*(const GoldNum& a, double factor) {
  return GoldNum::FromAmount(a.Amount() * factor, a.decimalSeparator_);
}

GoldNum operator*(const GoldNum& a, const GoldNum& b) {
  return GoldNum::FromAmount(a.Amount() * b.Amount(), a.decimalSeparator_);
}

GoldNum operator/(const GoldNum& a, double divisor) {
  // A zero divisor gives 0, which keeps infinity and NaN out of the result.
  return GoldNum::FromAmount(divisor == 0.0 ? 0.0 : a.Amount() / divisor, a.decimalSeparator_);
}

// The ratio of two amounts is a bare number: 1.5 K over 500 N is 3.
double operator/(const GoldNum& a, const GoldNum& b) {
  const double denominator = b.Amount();
  return denominator == 0.0 ? 0.0 : a.Amount() / denominator;
}

}  // namespace dy
