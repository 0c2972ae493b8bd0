/*
 * Tests how amounts of gold are read, calculated with and shown in short form, such as 12345 as
 * 12.3K. Tables of input and expected text cover Utils::CoinUnit, including unit suffixes,
 * unreadable text and a decimal comma, and a sweep over the 32-bit range compares it with a
 * separate integer calculation. The GoldNum tests then check the mantissa and unit behind the
 * text, and the operators. Expected values depend on ties rounding to the even tenth and on
 * negative amounts staying unshortened.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "util/GoldNum.h"
#include "util/Utils.h"

namespace dy {
namespace {

struct Shown {
  const char* input;
  const char* display;
};

void ExpectShown(const std::vector<Shown>& cases, char separator = '.') {
  // The input is printed in quotes so that leading and trailing blanks can be seen in a failure.
  for (const Shown& c : cases) EXPECT_EQ(Utils::CoinUnit(c.input, separator), c.display) << '"' << c.input << '"';
}

// The unit is chosen before rounding, so 999950 is 999.95 thousand and becomes 1000K, not 1M.
TEST(CoinUnit, TableOfExamples) {
  ExpectShown({{"0", "0"},         {"7", "7"},          {"500", "500"},          {"501", "501"},
               {"999", "999"},     {"1000", "1K"},      {"1050", "1K"},          {"1150", "1.2K"},
               {"1250", "1.2K"},   {"1350", "1.4K"},    {"1500", "1.5K"},        {"12345", "12.3K"},
               {"99999", "100K"},  {"500000", "500K"},  {"999949", "999.9K"},    {"999950", "1000K"},
               {"1000000", "1M"},  {"1234567", "1.2M"}, {"123456789", "123.5M"}, {"2147483647", "2.1B"},
               {"-5000", "-5000"}, {"0.5K", "500"}});
}

TEST(CoinUnit, UnitBoundaries) {
  ExpectShown({
      // 501 to 999 of a unit stay in it.
      {"600000", "600K"},
      {"501000", "501K"},
      {"999000", "999K"},
      {"500001", "500K"},
      {"500999", "501K"},
      {"1000000000", "1B"},
      {"999999999", "1000M"},
      {"1999", "2K"},
      {"1949", "1.9K"},
      {"1001", "1K"},
      // Ties go to the even tenth, on each unit.
      {"1450", "1.4K"},
      {"2250", "2.2K"},
      {"2350", "2.4K"},
      {"9950", "10K"},
      {"1050000", "1M"},
      {"1150000", "1.2M"},
      {"1250000000", "1.2B"},
      {"1350000000", "1.4B"},
      // Largest and smallest 32-bit amounts.
      {"2147483647", "2.1B"},
      {"-2147483648", "-2147483648"},
      {"-1", "-1"},
      {"-999999", "-999999"},
  });
}

TEST(CoinUnit, TextsThatCarryAUnit) {
  ExpectShown({
      {"1500K", "1.5M"},
      {"0.5K", "500"},
      {"0.5M", "500K"},
      {"1T", "1T"},
      {"1000T", "1Qua"},
      {"2.5Qua", "2.5Qua"},
      {"5TT", "5TT"},
      {"5NN", "5NN"},
      {"5N", "5"},
      {"12Oct", "12Oct"},
      {"3Std", "3Std"},
      {"750Qtd", "750Qtd"},
      // The top unit does not scale further; the general format turns to exponents past 7 digits.
      {"5000YY", "5000YY"},
      {"0.5YY", "500XX"},
      {"1000XX", "1YY"},
      {"123456789YY", "1.234568E+08YY"},
      // Every letter of the unit is trimmed from both ends, not just one suffix.
      {"KK5K", "5K"},
      {"Qu12aQua", "12Qua"},
      // The number before a unit is read in single precision: 1.15 reads as 1.1499999...
      {"1.15K", "1.1K"},
      {"1.25K", "1.2K"},
      {"-5K", "-5K"},
      {"0K", "0K"},
      {"0.0001K", "0"},
      {"  1500 \t", "1.5K"},
      {" 2K ", "2K"},
  });
}

// Units are case-sensitive, so 5k is unreadable, and 1e999 is beyond the range of a double; both
// show 0, as does empty text.
TEST(CoinUnit, TextThatIsNoNumberShowsZero) {
  ExpectShown(
      {{"", "0"}, {"abc", "0"}, {"K", "0"}, {"5k", "0"}, {"5ZZ", "0"}, {"1e999", "0"}, {"nan", "0"}, {"12a", "0"}});
}

// The separator serves both ways: 0,5K is read as half a thousand, and 1150 is written with a
// comma.
TEST(CoinUnit, FollowsTheDeviceDecimalSeparator) {
  ExpectShown({{"1150", "1,2K"}, {"0,5K", "500"}, {"12345", "12,3K"}, {"1000", "1K"}, {"2,5M", "2,5M"}}, ',');
}

// Every positive 32-bit amount against exact integer arithmetic: the unit is the largest power of
// 1000 not above the amount, the tenths round half to even.
std::string ExpectedDisplay(std::int64_t n) {
  if (n < 1000) return std::to_string(n);
  static const char* const kUnits[] = {"", "K", "M", "B"};
  int k = 0;
  std::int64_t d = 1;
  while (n / (d * 1000) >= 1) {
    d *= 1000;
    ++k;
  }
  // Here q counts whole tenths of the unit and r is what is left over. For 1150, q is 11 and r is
  // 500, an exact tie on an odd q, so it becomes 12 and shows 1.2K; for 1250, q is 12 and stays.
  std::int64_t q = n * 10 / d;
  const std::int64_t r = n * 10 % d;
  if (2 * r > d || (2 * r == d && q % 2 == 1)) ++q;
  std::string text = std::to_string(q / 10);
  if (q % 10 != 0) text.append(1, '.').append(std::to_string(q % 10));
  return text.append(kUnits[k]);
}

TEST(CoinUnit, AgreesWithExactArithmeticOverTheIntegerRange) {
  std::vector<std::int64_t> amounts;
  for (std::int64_t n = 0; n <= 30000; ++n) amounts.push_back(n);
  // The step grows with the amount, from about 8 at the start to about 100,000 near the top, which
  // spreads the samples over the whole range.
  for (double x = 30000; x < 2147483647.0; x = x * 1.00005 + 7) amounts.push_back(static_cast<std::int64_t>(x));
  // Every tie of every unit up to B, and the neighbours of each.
  for (std::int64_t d : {1000LL, 1000000LL, 1000000000LL}) {
    // Ties lie at odd multiples of a twentieth of the unit: for K they are 50, 150, 250 and so on.
    for (std::int64_t t = d / 20; t < 2147483647LL - d; t += d / 10) {
      // These caps keep the number of samples down, to about 20,000 ties for K and 2,000 for M.
      if (d == 1000 && t > 2000000) break;
      if (d == 1000000 && t > 200000000) break;
      for (std::int64_t n : {t - 1, t, t + 1}) amounts.push_back(n);
    }
  }
  amounts.push_back(2147483647);
  int failures = 0;
  for (std::int64_t n : amounts) {
    const std::string got = Utils::CoinUnit(std::to_string(n));
    // The counter rises only on a mismatch, and only the first 20 are printed; the rest still
    // count in the final check.
    if (got != ExpectedDisplay(n) && ++failures <= 20)
      ADD_FAILURE() << n << ": " << got << " vs " << ExpectedDisplay(n);
    // Negative amounts must come back exactly as they were written, without a unit.
    if (n > 0 && n < 2000000) {
      const std::string text = std::to_string(-n);
      const std::string negative = Utils::CoinUnit(text);
      if (negative != text && ++failures <= 20) ADD_FAILURE() << -n << ": " << negative;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(GoldNum, ParsesIntoMantissaAndUnit) {
  struct Case {
    const char* text;
    double value;
    GoldUnit unit;
  };
  const Case cases[] = {{"1500", 1.5, GoldUnit::K}, {"500", 500, GoldUnit::N},
                        {"0.5K", 500, GoldUnit::N}, {"2147483647", 2.147483647, GoldUnit::B},
                        {"-7", -7, GoldUnit::N},    {"3TT", 3, GoldUnit::TT},
                        {"0.3", 0.3, GoldUnit::N}};
  for (const Case& c : cases) {
    const GoldNum g(c.text);
    // The tolerance is tighter than single precision could meet for 2.147483647, so all digits of
    // a plain amount must survive.
    EXPECT_NEAR(g.GetGoldValue(), c.value, 1e-9) << c.text;
    EXPECT_EQ(g.GetGoldUnit(), c.unit) << c.text;
  }
  EXPECT_EQ(GoldUnitName(GoldUnit::Qua), "Qua");
  EXPECT_EQ(GoldUnitName(GoldUnit::ZZ), "ZZ");
  EXPECT_EQ(GoldUnitName(GoldUnit::N), "N");
}

TEST(GoldNum, ReadingTheTextFormatsTheAmountAgain) {
  GoldNum g("12345");
  // The text set here is dropped when the text is next read, because it is formatted anew from the
  // value and unit.
  g.SetGoldCountText("custom");
  EXPECT_EQ(g.GoldCountText(), "12.3K");
  EXPECT_EQ(GoldNum("99999").GoldCountText(), "100K");
}

TEST(GoldNum, ArithmeticAndOrder) {
  struct Case {
    GoldNum result;
    const char* display;
  };
  const GoldNum a("1500");
  const GoldNum b("2.5K");
  // The difference a - b is 1500 - 2500, and a negative result stays unshortened. The product a *
  // a is 2.25M, a tie that goes to the even tenth, 2.2M. Division by zero gives 0, and 2000YY
  // stays as it is because no unit lies above YY.
  Case cases[] = {{a + b, "4K"},
                  {a - b, "-1000"},
                  {b - a, "1K"},
                  {a * 2.0, "3K"},
                  {a * a, "2.2M"},
                  {a / 3.0, "500"},
                  {a / 0.0, "0"},
                  {GoldNum("1M") * GoldNum("1M"), "1T"},
                  {GoldNum(0.5, GoldUnit::M), "500K"},
                  {GoldNum(2000, GoldUnit::YY), "2000YY"}};
  for (Case& c : cases) EXPECT_EQ(c.result.GoldCountText(), c.display);
  // Dividing one amount by another gives a plain ratio, 2500 / 1500, not an amount; a zero divisor
  // gives 0 instead of infinity.
  EXPECT_DOUBLE_EQ(b / a, 2.5 / 1.5);
  EXPECT_DOUBLE_EQ(a / GoldNum("0"), 0.0);
  EXPECT_TRUE(GoldNum("1.5K") > GoldNum("999"));
  // Both texts stand for the same amount, so >= and <= must hold although they are written in
  // different units.
  EXPECT_TRUE(GoldNum("1M") >= GoldNum("1000K"));
  EXPECT_TRUE(GoldNum("1000K") <= GoldNum("1M"));
  EXPECT_TRUE(GoldNum("2") < GoldNum("3"));
  EXPECT_FALSE(GoldNum("3") < GoldNum("2"));
  EXPECT_FALSE(GoldNum("1B") <= GoldNum("999M"));
}

}  // namespace
}  // namespace dy
