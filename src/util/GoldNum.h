#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dy {

// Units of powers of 1000; the enumerator's name is the suffix shown. Parsing and normalising
// reach YY at most; ZZ exists only to complete the set.
enum class GoldUnit : std::int32_t {
  N,
  K,
  M,
  B,
  T,
  Qua,
  Qui,
  Sex,
  Sep,
  Oct,
  Non,
  Dec,
  Und,
  Duo,
  Tre,
  Qtd,
  Qqd,
  Sed,
  Std,
  NN,
  OO,
  PP,
  QQ,
  RR,
  SS,
  TT,
  UU,
  VV,
  WW,
  XX,
  YY,
  ZZ
};

constexpr int kGoldUnitCount = 32;
constexpr GoldUnit kGoldUnitTop = GoldUnit::YY;

std::string_view GoldUnitName(GoldUnit unit);

// An amount of money as a mantissa and a unit (amount = goldValue x 1000^goldUnit), made from
// text and written back as a short display text such as "1.5K" or "2.1B".
class GoldNum {
 public:
  // Parses and normalises `target`. A text that is no number once its unit is removed counts as
  // zero. `decimalSeparator` is the device's, used for reading and writing.
  explicit GoldNum(std::string_view target, char decimalSeparator = '.');
  // An amount already split into mantissa and unit; normalised like parsed text.
  GoldNum(double value, GoldUnit unit, char decimalSeparator = '.');

  // Formats the amount, keeps the result in goldCountText and returns it.
  const std::string& GoldCountText();
  void SetGoldCountText(std::string text) { goldCountText = std::move(text); }

  double GetGoldValue() const { return goldValue; }
  GoldUnit GetGoldUnit() const { return goldUnit; }
  // goldValue x 1000^goldUnit.
  double Amount() const;

  friend GoldNum operator+(const GoldNum& a, const GoldNum& b);
  friend GoldNum operator-(const GoldNum& a, const GoldNum& b);
  friend GoldNum operator*(const GoldNum& a, double factor);
  friend GoldNum operator*(const GoldNum& a, const GoldNum& b);
  friend GoldNum operator/(const GoldNum& a, double divisor);
  // The ratio of two amounts.
  friend double operator/(const GoldNum& a, const GoldNum& b);
  friend bool operator<(const GoldNum& a, const GoldNum& b) { return a.Amount() < b.Amount(); }
  friend bool operator>(const GoldNum& a, const GoldNum& b) { return a.Amount() > b.Amount(); }
  friend bool operator<=(const GoldNum& a, const GoldNum& b) { return a.Amount() <= b.Amount(); }
  friend bool operator>=(const GoldNum& a, const GoldNum& b) { return a.Amount() >= b.Amount(); }

 private:
  static GoldNum FromAmount(double amount, char decimalSeparator);
  void Normalise();
  std::string FormatWithUnit() const;

  std::string goldCountText;
  GoldUnit goldUnit = GoldUnit::N;
  double goldValue = 0.0;
  char decimalSeparator_ = '.';
};

}  // namespace dy
