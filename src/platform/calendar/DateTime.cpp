/*
 * Converts between ticks since year 1 and calendar parts, and between instants and text.
 * DaysFromCivil and CivilFromDays are inverses that carry the date side, while the time of day is
 * the remainder of the ticks within a day. Format and ParseExact share one tokenizer, so a pattern
 * means the same in both directions, and parsed parts pass through FromParts for their range
 * checks. The ISO 8601 functions build on those two and handle by hand what patterns can't
 * express: the 'T', the fraction and the offset.
 */
#include "platform/calendar/DateTime.h"

#include <array>

namespace dy {
namespace {

// Leap days included: 400 * 365 + 97, then 100 * 365 + 24, then 4 * 365 + 1.
constexpr std::int64_t kDaysPer400Years = 146'097;
constexpr std::int64_t kDaysPer100Years = 36'524;
constexpr std::int64_t kDaysPer4Years = 1'461;
constexpr std::int64_t kDaysPerYear = 365;

// Days before the first of each month, and the end of the year as a 13th entry.
constexpr std::array<int, 13> kDaysBeforeMonth{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysBeforeMonthLeap{0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

const std::array<int, 13>& DaysBefore(int year) {
  return DateTime::IsLeapYear(year) ? kDaysBeforeMonthLeap : kDaysBeforeMonth;
}

// Counts days since 0001-01-01 as day 0: the full years before this one, their leap days, then the
// days within the year. For 1970-01-01, y is 1969 and the sum is 718,685 + 492 - 19 + 4 = 719,162.
// The month must already be in 1..12, since it indexes the table.
std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - 1;
  return y * kDaysPerYear + y / 4 - y / 100 + y / 400 + DaysBefore(year)[month - 1] + day - 1;
}

struct Civil {
  int year;
  int month;
  int day;
  int dayOfYear;  // 0-based
};

// Peels off 400-, 100-, 4- and 1-year blocks in turn. Day 719,162 gives 4, 3, 17 and 1 with
// nothing left, so the year is 1600 + 300 + 68 + 1 + 1 = 1970 and the day is January 1st. The
// input must not be negative.
Civil CivilFromDays(std::int64_t days) {
  const std::int64_t cycles400 = days / kDaysPer400Years;
  days -= cycles400 * kDaysPer400Years;
  std::int64_t cycles100 = days / kDaysPer100Years;
  // Four centuries hold 146,096 days, one less than the full cycle, so day 146,096 divides to 4.
  // Without the cap, December 31st of year 400 would come out as a day in year 401. The year step
  // below has the same edge at day 1,460 of a 4-year block.
  if (cycles100 == 4) cycles100 = 3;  // the last day of a 400-year cycle
  days -= cycles100 * kDaysPer100Years;
  const std::int64_t cycles4 = days / kDaysPer4Years;
  days -= cycles4 * kDaysPer4Years;
  std::int64_t years = days / kDaysPerYear;
  if (years == 4) years = 3;  // the last day of a leap year
  days -= years * kDaysPerYear;

  Civil civil{};
  civil.year = static_cast<int>(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1);
  civil.dayOfYear = static_cast<int>(days);
  const auto& before = DaysBefore(civil.year);
  // before[month] is the first day of the following month, so the loop stops at the month holding
  // the day. Day 59 is March 1st in a common year and February 29th in a leap year. The 13th entry
  // exceeds any day of the year and ends the search in December.
  int month = 1;
  while (civil.dayOfYear >= before[month]) ++month;
  civil.month = month;
  civil.day = civil.dayOfYear - before[month - 1] + 1;
  return civil;
}

// One field of a pattern: a run of one letter, or a single literal character.
enum class Field { Literal, Year, Month, Day, Hour, Minute, Second };

struct Token {
  Field field;
  char literal;
  int width;
};

// A pattern that needs more tokens than this is refused, not cut short.
constexpr int kMaxTokens = 32;

struct Tokens {
  std::array<Token, kMaxTokens> items{};
  int count = 0;
};

// Zero-padded to `width` digits; the calendar's values are never negative.
void AppendNumber(std::string& out, std::int64_t value, int width) {
  // Digits come out lowest first and are then emitted backwards; 20 places hold any 64-bit value.
  // A number longer than `width` is written in full.
  std::array<char, 20> digits{};
  int count = 0;
  do {
    digits[static_cast<std::size_t>(count++)] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int k = count; k < width; ++k) out.push_back('0');
  while (count > 0) out.push_back(digits[static_cast<std::size_t>(--count)]);
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Letter, case and run length must all match: "MM" is the month, "mm" the minute, and "M" or "yy"
// gives nothing.
std::optional<Field> FieldOf(char letter, std::size_t run) {
  struct Known {
    char letter;
    std::size_t run;
    Field field;
  };
  static constexpr std::array<Known, 6> kKnown{{{'y', 4, Field::Year},
                                                {'M', 2, Field::Month},
                                                {'d', 2, Field::Day},
                                                {'H', 2, Field::Hour},
                                                {'m', 2, Field::Minute},
                                                {'s', 2, Field::Second}}};
  for (const Known& known : kKnown) {
    if (known.letter == letter && known.run == run) return known.field;
  }
  return std::nullopt;
}

// Splits wherever the letter changes, so fields may touch: "yyyyMMdd" becomes three tokens of
// widths 4, 2 and 2. One unknown run refuses the whole pattern.
std::optional<Tokens> Tokenize(std::string_view pattern) {
  Tokens tokens;
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (tokens.count == kMaxTokens) return std::nullopt;
    const char c = pattern[i];
    if (!IsAsciiLetter(c)) {
      tokens.items[tokens.count++] = {Field::Literal, c, 1};
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const std::optional<Field> field = FieldOf(c, run);
    if (!field) return std::nullopt;
    tokens.items[tokens.count++] = {*field, c, static_cast<int>(run)};
    i += run;
  }
  return tokens;
}

// Reads exactly `width` ASCII digits at `pos`.
std::optional<int> ReadNumber(std::string_view text, std::size_t pos, int width) {
  // Checked before any character is read, so a short text fails here instead of being read past
  // its end.
  if (pos + static_cast<std::size_t>(width) > text.size()) return std::nullopt;
  int value = 0;
  for (int k = 0; k < width; ++k) {
    const char c = text[pos + static_cast<std::size_t>(k)];
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const auto& before = DaysBefore(year);
  return before[month] - before[month - 1];
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  // The month is known to be valid by now, so DaysInMonth gives a real length and not its 0 for a
  // bad month.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  // Second 60 is refused, so a leap second can't be represented.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  if (millisecond < 0 || millisecond > 999) return std::nullopt;
  const std::int64_t ticks = DaysFromCivil(year, month, day) * TimeSpan::kTicksPerDay + hour * TimeSpan::kTicksPerHour +
                             minute * TimeSpan::kTicksPerMinute + second * TimeSpan::kTicksPerSecond +
                             millisecond * TimeSpan::kTicksPerMillisecond;
  return DateTime(ticks);
}

// Each date getter repeats the whole conversion from days; code that needs several parts does
// better to convert once, as Format does.
int DateTime::Year() const { return CivilFromDays(ticks_ / TimeSpan::kTicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TimeSpan::kTicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TimeSpan::kTicksPerDay).day; }
int DateTime::DayOfYear() const { return CivilFromDays(ticks_ / TimeSpan::kTicksPerDay).dayOfYear + 1; }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::kTicksPerDay + 1) % 7); }
int DateTime::Hour() const { return TimeOfDay().Hours(); }
int DateTime::Minute() const { return TimeOfDay().Minutes(); }
int DateTime::Second() const { return TimeOfDay().Seconds(); }
int DateTime::Millisecond() const { return TimeOfDay().Milliseconds(); }

// Ticks are never negative, so the remainder is the time since midnight and taking it off always
// moves back.
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan::FromTicks(ticks_ % TimeSpan::kTicksPerDay); }

DateTime DateTime::Add(TimeSpan span) const {
  const std::int64_t delta = span.Ticks();
  // Both operands are bounded so the comparisons below cannot overflow.
  if (delta > 0 && delta > kMaxTicks - ticks_) return MaxValue();
  if (delta < 0 && delta < -ticks_) return MinValue();
  return DateTime(ticks_ + delta);
}

std::string DateTime::Format(std::string_view pattern) const {
  const std::optional<Tokens> tokens = Tokenize(pattern);
  // The empty text stands for a refused pattern, but an empty pattern gives it too.
  if (!tokens) return {};
  const Civil civil = CivilFromDays(ticks_ / TimeSpan::kTicksPerDay);
  const TimeSpan time = TimeOfDay();
  std::string out;
  out.reserve(pattern.size());
  for (int i = 0; i < tokens->count; ++i) {
    const Token& token = tokens->items[i];
    int value = 0;
    switch (token.field) {
      case Field::Literal:
        out.push_back(token.literal);
        // Goes on to the next token, passing over the AppendNumber call that the numeric fields
        // share.
        continue;
      case Field::Year:
        value = civil.year;
        break;
      case Field::Month:
        value = civil.month;
        break;
      case Field::Day:
        value = civil.day;
        break;
      case Field::Hour:
        value = time.Hours();
        break;
      case Field::Minute:
        value = time.Minutes();
        break;
      case Field::Second:
        value = time.Seconds();
        break;
    }
    AppendNumber(out, value, token.width);
  }
  return out;
}

// Reads the text token by token, storing each number by field, and leaves range checks to
// FromParts. "20260230" with "yyyyMMdd" reads as 2026, 2 and 30, then fails because that February
// has 28 days.
std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern) {
  const std::optional<Tokens> tokens = Tokenize(pattern);
  if (!tokens) return std::nullopt;
  // -1 marks a field the pattern has not given yet.
  std::array<int, 7> values{-1, -1, -1, -1, -1, -1, -1};
  std::size_t pos = 0;
  for (int i = 0; i < tokens->count; ++i) {
    const Token& token = tokens->items[i];
    if (token.field == Field::Literal) {
      if (pos >= text.size() || text[pos] != token.literal) return std::nullopt;
      ++pos;
      continue;
    }
    // Indexed by the enum's own value, so `values` needs a slot for each Field; the one for
    // Literal stays unused.
    int& slot = values[static_cast<std::size_t>(token.field)];
    if (slot != -1) return std::nullopt;  // a field given twice could disagree with itself
    const std::optional<int> number = ReadNumber(text, pos, token.width);
    if (!number) return std::nullopt;
    slot = *number;
    pos += static_cast<std::size_t>(token.width);
  }
  // Leftover text means the input is longer than the pattern.
  if (pos != text.size()) return std::nullopt;
  const auto value = [&](Field field) { return values[static_cast<std::size_t>(field)]; };
  if (value(Field::Year) < 0 || value(Field::Month) < 0 || value(Field::Day) < 0) {
    return std::nullopt;
  }
  const auto timeValue = [&](Field field) { return value(field) < 0 ? 0 : value(field); };
  return FromParts(value(Field::Year), value(Field::Month), value(Field::Day), timeValue(Field::Hour),
                   timeValue(Field::Minute), timeValue(Field::Second));
}

std::string DateTime::ToIso8601() const {
  // 'T' is a letter, which patterns do not take as a literal.
  std::string out = Format("yyyy-MM-dd") + 'T' + Format("HH:mm:ss");
  const std::int64_t fraction = ticks_ % TimeSpan::kTicksPerSecond;
  if (fraction != 0) {
    out.push_back('.');
    // A tick is a ten-millionth of a second, hence seven digits: half a second is 5,000,000 ticks
    // and is written ".5000000".
    AppendNumber(out, fraction, 7);
  }
  out.push_back('Z');
  return out;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
  constexpr std::size_t kBaseLength = 19;  // YYYY-MM-DDTHH:MM:SS
  if (text.size() < kBaseLength) return std::nullopt;
  const std::string_view base = text.substr(0, kBaseLength);
  // 'T' is a letter, which patterns do not take as a literal: check it by hand.
  if (base[10] != 'T' && base[10] != 't') return std::nullopt;
  std::string patched(base);
  // With a space in place of the 'T', ParseExact can check all the rest of the base.
  patched[10] = ' ';
  std::optional<DateTime> instant = ParseExact(patched, "yyyy-MM-dd HH:mm:ss");
  if (!instant) return std::nullopt;

  std::string_view rest = text.substr(kBaseLength);
  if (!rest.empty() && rest.front() == '.') {
    std::size_t digits = 0;
    std::int64_t fraction = 0;
    // Index 0 is the dot, so digit n sits at n + 1.
    while (digits + 1 < rest.size() && IsDigit(rest[digits + 1])) {
      // An eighth digit is finer than a tick and is refused, not rounded.
      if (digits == 7) return std::nullopt;
      fraction = fraction * 10 + (rest[digits + 1] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    // Scales a short fraction up to ticks: ".5" reads as 5 and becomes 5,000,000.
    for (std::size_t k = digits; k < 7; ++k) fraction *= 10;
    instant = instant->AddTicks(fraction);
    rest.remove_prefix(digits + 1);
  }

  if (rest.empty() || rest == "Z" || rest == "z") return instant;
  // Only the six-character form with a colon passes; "+0900" does not.
  if (rest.size() != 6 || (rest[0] != '+' && rest[0] != '-') || rest[3] != ':') return std::nullopt;
  const std::optional<int> hours = ReadNumber(rest, 1, 2);
  const std::optional<int> minutes = ReadNumber(rest, 4, 2);
  if (!hours || !minutes || *hours > 14 || *minutes > 59) return std::nullopt;
  const TimeSpan offset = TimeSpan::FromParts(0, *hours, *minutes, 0);
  // Local time = UTC + offset, so UTC = local - offset; an instant pushed off the calendar is
  // not one we can hold.
  const std::int64_t utcTicks = instant->Ticks() + (rest[0] == '+' ? -offset.Ticks() : offset.Ticks());
  // Done on raw ticks because Add would clamp: "0001-01-01T00:00:00+01:00" lies an hour before the
  // calendar and must fail, not turn into MinValue.
  if (utcTicks < 0 || utcTicks > kMaxTicks) return std::nullopt;
  return DateTime(utcTicks);
}

}  // namespace dy
