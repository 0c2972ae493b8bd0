/*
 * Pins down the calendar arithmetic and text forms of DateTime, an instant counted in ticks of 100
 * ns from the start of year 1 to the end of 9999. Conversions between ticks and parts are compared
 * with known instants and then walked day by day. Values out of range meet two policies: building
 * from parts and parsing refuse with an empty optional, while FromTicks and additions clamp to the
 * first or last instant. Text goes through fixed patterns or through ISO 8601, and must survive
 * the round trip up to the precision its form carries.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/calendar/DateTime.h"

namespace dy {
namespace {

// Uses EXPECT because ASSERT cannot return from a function with a result; refused parts are
// reported and the test goes on with a default DateTime.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  const std::optional<DateTime> instant = DateTime::FromParts(year, month, day, hour, minute, second);
  EXPECT_TRUE(instant.has_value()) << year << "-" << month << "-" << day;
  return instant.value_or(DateTime());
}

// Unix times, days of the year and weekdays from an independent calendar implementation.
struct KnownInstant {
  int year, month, day, hour, minute, second;
  long long unixSeconds;
  int dayOfYear;
  int dayOfWeek;  // 0 = Sunday
};

// Rows cluster around leap days and year ends. 1900 and 2100 go from 28 February straight to 1
// March, which the 1900 rows show one second apart, while 1600 and 2000 have a 29th.
constexpr KnownInstant kKnown[] = {
    {1, 1, 1, 0, 0, 0, -62135596800LL, 1, 1},           {1, 12, 31, 23, 59, 59, -62104060801LL, 365, 1},
    {4, 2, 29, 12, 0, 0, -62035848000LL, 60, 0},        {100, 3, 1, 0, 0, 0, -59006361600LL, 60, 1},
    {1600, 2, 29, 6, 30, 0, -11670975000LL, 60, 2},     {1900, 2, 28, 23, 59, 59, -2203891201LL, 59, 3},
    {1900, 3, 1, 0, 0, 0, -2203891200LL, 60, 4},        {1970, 1, 1, 0, 0, 0, 0LL, 1, 4},
    {1999, 12, 31, 23, 59, 59, 946684799LL, 365, 5},    {2000, 2, 29, 0, 0, 1, 951782401LL, 60, 2},
    {2000, 12, 31, 12, 0, 0, 978264000LL, 366, 0},      {2024, 12, 31, 0, 0, 0, 1735603200LL, 366, 2},
    {2026, 12, 22, 10, 0, 0, 1797933600LL, 356, 2},     {2027, 1, 1, 0, 0, 0, 1798761600LL, 1, 5},
    {2100, 2, 28, 1, 2, 3, 4107459723LL, 59, 0},        {2100, 3, 1, 4, 5, 6, 4107557106LL, 60, 1},
    {9999, 12, 31, 23, 59, 59, 253402300799LL, 365, 5},
};

TEST(DateTimeTest, PartsMatchKnownInstants) {
  for (const KnownInstant& k : kKnown) {
    SCOPED_TRACE(testing::Message() << k.year << "-" << k.month << "-" << k.day);
    const DateTime t = At(k.year, k.month, k.day, k.hour, k.minute, k.second);
    // Moves Unix seconds to the year 1 origin, so the first row, -62135596800, has to come out as
    // tick 0.
    EXPECT_EQ(t.Ticks(), DateTime::kUnixEpochTicks + k.unixSeconds * TimeSpan::kTicksPerSecond);
    EXPECT_EQ(t.Year(), k.year);
    EXPECT_EQ(t.Month(), k.month);
    EXPECT_EQ(t.Day(), k.day);
    EXPECT_EQ(t.Hour(), k.hour);
    EXPECT_EQ(t.Minute(), k.minute);
    EXPECT_EQ(t.Second(), k.second);
    EXPECT_EQ(t.DayOfYear(), k.dayOfYear);
    EXPECT_EQ(t.DayOfWeek(), k.dayOfWeek);
  }
}

TEST(DateTimeTest, EveryDayOfTheCalendarFollowsTheDayBefore) {
  // Walks all 3.65 million days: each day's parts give back the same instant, and each day is
  // the next day of the month, or the first of the next month or year.
  DateTime previous = DateTime::MinValue();
  EXPECT_EQ(previous.Year(), 1);
  // The division drops the time within the last day, so this is the index of 31 December 9999,
  // with 1 January of year 1 as day 0.
  const std::int64_t lastDay = DateTime::kMaxTicks / TimeSpan::kTicksPerDay;
  for (std::int64_t day = 1; day <= lastDay; ++day) {
    const DateTime t = DateTime::FromTicks(day * TimeSpan::kTicksPerDay);
    const int y = t.Year(), m = t.Month(), d = t.Day();
    const int py = previous.Year(), pm = previous.Month(), pd = previous.Day();
    const bool nextDay = y == py && m == pm && d == pd + 1;
    // DaysInMonth is the judge here, so the walk also ties the month lengths to the conversion
    // from ticks.
    const bool nextMonth = y == py && m == pm + 1 && d == 1 && pd == DateTime::DaysInMonth(py, pm);
    const bool nextYear = y == py + 1 && m == 1 && d == 1 && pm == 12 && pd == 31;
    // A plain if with FAIL stops at the first bad day instead of logging a line for each of
    // millions. FromParts returns an optional, so refused parts also count as unequal to t.
    if (!(nextDay || nextMonth || nextYear) || DateTime::FromParts(y, m, d) != t) {
      FAIL() << "day " << day << " is " << y << "-" << m << "-" << d << " after " << py << "-" << pm << "-" << pd;
    }
    previous = t;
  }
  EXPECT_EQ(previous.Year(), 9999);
  EXPECT_EQ(previous.DayOfYear(), 365);
}

TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  };
  // Centuries are leap only when divisible by 400: 1900 and 2100 are not, 2000 and 2400 are.
  for (const Case& c : {Case{2024, true}, Case{2026, false}, Case{2000, true}, Case{1900, false}, Case{2100, false},
                        Case{2400, true}, Case{4, true}, Case{1, false}}) {
    EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(DateTime::DaysInMonth(2026, month), lengths[month - 1]);
  EXPECT_EQ(DateTime::DaysInMonth(2026, 0), 0);
  EXPECT_EQ(DateTime::DaysInMonth(2026, 13), 0);
}

TEST(DateTimeTest, PartsOutOfRangeAreRefused) {
  struct Case {
    int year, month, day, hour, minute, second, millisecond;
    bool valid;
  };
  // Valid rows sit beside the nearest refused ones, such as 30 and 31 April. Nothing rolls over:
  // hour 24 is not taken as the next midnight, and second 60 is refused, so a leap second cannot
  // be expressed.
  const Case cases[] = {
      {2024, 2, 29, 0, 0, 0, 0, true},       {2023, 2, 29, 0, 0, 0, 0, false},  {1900, 2, 29, 0, 0, 0, 0, false},
      {2000, 2, 29, 0, 0, 0, 0, true},       {2026, 4, 30, 0, 0, 0, 0, true},   {2026, 4, 31, 0, 0, 0, 0, false},
      {2026, 12, 31, 23, 59, 59, 999, true}, {2026, 12, 32, 0, 0, 0, 0, false}, {2026, 13, 1, 0, 0, 0, 0, false},
      {2026, 0, 1, 0, 0, 0, 0, false},       {2026, 1, 0, 0, 0, 0, 0, false},   {0, 1, 1, 0, 0, 0, 0, false},
      {10000, 1, 1, 0, 0, 0, 0, false},      {9999, 12, 31, 0, 0, 0, 0, true},  {2026, 1, 1, 24, 0, 0, 0, false},
      {2026, 1, 1, 0, 60, 0, 0, false},      {2026, 1, 1, 0, 0, 60, 0, false},  {2026, 1, 1, 0, 0, 0, 1000, false},
      {2026, 1, 1, -1, 0, 0, 0, false},      {2026, -1, 1, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond).has_value(),
              c.valid)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second << "."
        << c.millisecond;
  }
}

TEST(DateTimeTest, AddingCrossesDaysMonthsAndYears) {
  struct Case {
    DateTime from;
    double seconds;
    DateTime to;
  };
  // Seconds count elapsed time, not calendar steps: 365 days after 29 February 2024 is 28 February
  // 2025, one day short of 1 March.
  const Case cases[] = {
      {At(2026, 12, 31, 23, 59, 59), 1, At(2027, 1, 1)},
      {At(2027, 1, 1), -1, At(2026, 12, 31, 23, 59, 59)},
      {At(2024, 2, 28, 12), 86400, At(2024, 2, 29, 12)},
      {At(2023, 2, 28, 12), 86400, At(2023, 3, 1, 12)},
      {At(2024, 2, 29), 365 * 86400.0, At(2025, 2, 28)},
      {At(2026, 1, 31, 23, 30), 3600, At(2026, 2, 1, 0, 30)},
      {At(2026, 12, 22, 10), -10 * 86400.0, At(2026, 12, 12, 10)},
      {At(2026, 3, 1), -86400, At(2026, 2, 28)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.AddSeconds(c.seconds), c.to) << c.from.ToIso8601() << " + " << c.seconds;
    EXPECT_EQ(c.to - c.from, TimeSpan::FromSeconds(c.seconds)) << c.from.ToIso8601();
  }
  EXPECT_EQ(At(2026, 12, 22).AddDays(10), At(2027, 1, 1));
  // Fractions are allowed: half an hour back from midnight gives 23:30 the day before.
  EXPECT_EQ(At(2026, 12, 22).AddHours(-0.5), At(2026, 12, 21, 23, 30));
  EXPECT_EQ(At(2026, 12, 22).AddMinutes(90), At(2026, 12, 22, 1, 30));
}

TEST(DateTimeTest, ArithmeticStopsAtTheEndsOfTheCalendar) {
  EXPECT_EQ(DateTime::MaxValue().AddSeconds(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  // Clamping has to work without the sum overflowing, since the largest span and, below, the
  // largest 64-bit tick count are passed in.
  EXPECT_EQ(At(2026, 1, 1).Add(TimeSpan::Max()), DateTime::MaxValue());
  EXPECT_EQ(At(2026, 1, 1).Add(TimeSpan::Min()), DateTime::MinValue());
  EXPECT_EQ(DateTime::FromTicks(-5), DateTime::MinValue());
  EXPECT_EQ(DateTime::FromTicks(INT64_MAX), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MaxValue().Format(DateTime::kDateTimePattern), "9999/12/31 23:59:59");
}

TEST(DateTimeTest, DateAndTimeOfDay) {
  const DateTime t = At(2026, 12, 22, 23, 59, 58).AddMilliseconds(250);
  EXPECT_EQ(t.Date(), At(2026, 12, 22));
  EXPECT_EQ(t.TimeOfDay(), TimeSpan::FromParts(0, 23, 59, 58, 250));
  EXPECT_EQ(t.Millisecond(), 250);
  // The mission countdown: the midnight after the stamp's day minus now.
  const TimeSpan left = t.Date().AddDays(1) - At(2026, 12, 22, 23, 59, 58);
  EXPECT_EQ(left.Hours(), 0);
  EXPECT_EQ(left.Minutes(), 0);
  EXPECT_EQ(left.Seconds(), 2);
}

struct FormatCase {
  DateTime instant;
  std::string_view dateTime;
  std::string_view date;
  std::string_view dayTime;
};

TEST(DateTimeFormatTest, WritesTheThreeStoredPatterns) {
  // Years are padded to four digits, and fractions are cut, not rounded: 23:59:59.999 stays on 29
  // February, where rounding would move it into March.
  const FormatCase cases[] = {
      {At(2026, 12, 22, 10, 0, 0), "2026/12/22 10:00:00", "20261222", "2026122210:00:00"},
      {At(2026, 1, 5, 3, 4, 5), "2026/01/05 03:04:05", "20260105", "2026010503:04:05"},
      {At(1, 1, 1), "0001/01/01 00:00:00", "00010101", "0001010100:00:00"},
      {At(987, 6, 7, 8, 9, 10), "0987/06/07 08:09:10", "09870607", "0987060708:09:10"},
      {At(2024, 2, 29, 23, 59, 59).AddMilliseconds(999), "2024/02/29 23:59:59", "20240229", "2024022923:59:59"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(c.instant.Format(DateTime::kDateTimePattern), c.dateTime);
    EXPECT_EQ(c.instant.Format(DateTime::kDatePattern), c.date);
    EXPECT_EQ(c.instant.Format(DateTime::kDayTimePattern), c.dayTime);
  }
}

TEST(DateTimeFormatTest, ReadsWellFormedTexts) {
  struct Case {
    std::string_view text;
    std::string_view pattern;
    DateTime expected;
  };
  // A pattern without time fields gives midnight. In the day-time pattern day and hour touch, so
  // fields are told apart by width alone: 2026123123:59:59 is 2026, 12, 31, 23 and so on.
  const Case cases[] = {
      {"2026/12/22 10:00:00", DateTime::kDateTimePattern, At(2026, 12, 22, 10)},
      {"2024/02/29 23:59:59", DateTime::kDateTimePattern, At(2024, 2, 29, 23, 59, 59)},
      {"0001/01/01 00:00:00", DateTime::kDateTimePattern, At(1, 1, 1)},
      {"9999/12/31 23:59:59", DateTime::kDateTimePattern, At(9999, 12, 31, 23, 59, 59)},
      {"20261222", DateTime::kDatePattern, At(2026, 12, 22)},
      {"20000229", DateTime::kDatePattern, At(2000, 2, 29)},
      {"2026123123:59:59", DateTime::kDayTimePattern, At(2026, 12, 31, 23, 59, 59)},
      {"2027010100:00:00", DateTime::kDayTimePattern, At(2027, 1, 1)},
  };
  for (const Case& c : cases) {
    const std::optional<DateTime> parsed = DateTime::ParseExact(c.text, c.pattern);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(DateTimeFormatTest, RefusesMalformedAndOutOfRangeTexts) {
  struct Case {
    std::string_view text;
    std::string_view pattern;
  };
  // The text must fill the pattern exactly, with a digit in each place of a field. +0261222 has
  // the right eight characters, but a number parser that takes signs would read it as year 26. In
  // the full-width row the plain 2s are written as \x32 because digits right after \x91 would join
  // its escape.
  const Case cases[] = {
      {"20261340", DateTime::kDatePattern},  // month 13
      {"20260230", DateTime::kDatePattern},  // February 30
      {"20230229", DateTime::kDatePattern},  // not a leap year
      {"21000229", DateTime::kDatePattern},  // century, not a leap year
      {"00000101", DateTime::kDatePattern},  // year 0
      {"20261200", DateTime::kDatePattern},  // day 0
      {"", DateTime::kDatePattern},
      {"2026122", DateTime::kDatePattern},    // short
      {"202612221", DateTime::kDatePattern},  // trailing digit
      {"20261222 ", DateTime::kDatePattern},  // trailing space
      {" 20261222", DateTime::kDatePattern},  // leading space
      {"2026-12-22", DateTime::kDatePattern},
      {"+0261222", DateTime::kDatePattern},
      {"2026122a", DateTime::kDatePattern},
      {"2026\xef\xbc\x91\x32\x32", DateTime::kDatePattern},  // a full-width digit
      {"", DateTime::kDateTimePattern},
      {"2026/12/22 10:00:00x", DateTime::kDateTimePattern},
      {"2026/12/22 10:00", DateTime::kDateTimePattern},
      {"2026/12/22T10:00:00", DateTime::kDateTimePattern},
      {"2026-12-22 10:00:00", DateTime::kDateTimePattern},
      {"2026/12/22 24:00:00", DateTime::kDateTimePattern},
      {"2026/12/22 23:60:00", DateTime::kDateTimePattern},
      {"2026/12/22 23:59:60", DateTime::kDateTimePattern},
      {"2026/2/22 10:00:00", DateTime::kDateTimePattern},  // one-digit month
      {"2026/12/22 1:00:00", DateTime::kDateTimePattern},  // one-digit hour
      {"20261222 10:00:00", DateTime::kDayTimePattern},    // a space the pattern lacks
      {"2026122210:00:0", DateTime::kDayTimePattern},
      {"2026122210:00:00", DateTime::kDateTimePattern},  // another pattern's text
      {"2026/12/22 10:00:00", DateTime::kDatePattern},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DateTime::ParseExact(c.text, c.pattern).has_value()) << "'" << c.text << "' with " << c.pattern;
  }
}

TEST(DateTimeFormatTest, PatternsOutsideTheKnownFieldsAreRefused) {
  const DateTime t = At(2026, 12, 22, 10);
  // Each breaks one rule: hh in place of HH, a two-letter year, a single d, and a T, which is not
  // an accepted separator. Format has no optional to return, so an empty text is its sign of
  // refusal.
  for (std::string_view pattern : {"yyyy/MM/dd hh:mm:ss", "yy/MM/dd", "yyyyMMd", "yyyyMMddTHH"}) {
    EXPECT_EQ(t.Format(pattern), "") << pattern;
    EXPECT_FALSE(DateTime::ParseExact(t.Format(DateTime::kDateTimePattern), pattern).has_value()) << pattern;
  }
  // Without a year, month and day a text names no instant.
  EXPECT_FALSE(DateTime::ParseExact("10:00:00", "HH:mm:ss").has_value());
  EXPECT_FALSE(DateTime::ParseExact("202612", "yyyyMM").has_value());
  // The day appears twice; even with both values 22 the repeated field is refused.
  EXPECT_FALSE(DateTime::ParseExact("2026122222", "yyyyMMdddd").has_value());
}

TEST(DateTimeFormatTest, WrittenTextsReadBackToTheSameSecondOrDay) {
  // A stride of a prime number of seconds reaches every time of day and many dates.
  DateTime t = At(1999, 1, 1).AddMilliseconds(123);
  for (int i = 0; i < 5000; ++i) {
    // Ticks are not negative, so the remainder is the fraction of the second, which the patterns
    // cannot carry.
    const DateTime wholeSecond = DateTime::FromTicks(t.Ticks() - t.Ticks() % TimeSpan::kTicksPerSecond);
    EXPECT_EQ(DateTime::ParseExact(t.Format(DateTime::kDateTimePattern), DateTime::kDateTimePattern), wholeSecond);
    EXPECT_EQ(DateTime::ParseExact(t.Format(DateTime::kDayTimePattern), DateTime::kDayTimePattern), wholeSecond);
    EXPECT_EQ(DateTime::ParseExact(t.Format(DateTime::kDatePattern), DateTime::kDatePattern), t.Date());
    // The step is 23757.5 s, about 6 h 36 min, so 5000 steps cover some 3.8 years and pass the
    // leap day of 2000. The half second moves the fraction between .123 and .623, so cutting it is
    // tried on both sides of one half.
    t = t.AddSeconds(7919.0 * 3.0 + 0.5);
  }
}

TEST(DateTimeIsoTest, ReadsUtcInstantsFromTheCommandLine) {
  struct Case {
    std::string_view text;
    DateTime expected;
  };
  // The offset is subtracted to get UTC: 18:00+08:00 and 05:30-04:30 are both 10:00, and
  // 02:00+08:00 on 1 January is 18:00 of the old year. A text without a zone counts as UTC.
  // Fraction digits are scaled to ticks: .5 is 5,000,000 and .1234567 is 1,234,567.
  const Case cases[] = {
      {"2026-12-22T10:00:00Z", At(2026, 12, 22, 10)},
      {"2026-12-22t10:00:00z", At(2026, 12, 22, 10)},
      {"2026-12-22T10:00:00", At(2026, 12, 22, 10)},
      {"2026-12-22T10:00:00.5Z", At(2026, 12, 22, 10).AddMilliseconds(500)},
      {"2026-12-22T10:00:00.1234567Z", At(2026, 12, 22, 10).AddTicks(1234567)},
      {"2026-12-22T18:00:00+08:00", At(2026, 12, 22, 10)},
      {"2026-12-22T05:30:00-04:30", At(2026, 12, 22, 10)},
      {"2027-01-01T02:00:00+08:00", At(2026, 12, 31, 18)},
      {"2024-02-29T23:59:59Z", At(2024, 2, 29, 23, 59, 59)},
  };
  for (const Case& c : cases) {
    const std::optional<DateTime> parsed = DateTime::ParseIso8601(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(DateTimeIsoTest, RefusesMalformedInstants) {
  // Eight fraction digits are finer than a tick, and offsets need hours, colon and minutes within
  // range. The 0001 and 9999 rows are well formed, but their offsets carry them an hour before the
  // first instant or to the start of year 10000; the reader refuses these, where additions would
  // clamp.
  for (std::string_view text :
       {"", "2026-12-22", "2026-12-22 10:00:00Z", "2026-12-22T10:00Z", "2026-12-22T10:00:00ZZ", "2026-12-22T10:00:00.Z",
        "2026-12-22T10:00:00.12345678Z", "2026-13-22T10:00:00Z", "2023-02-29T10:00:00Z", "2026-12-22T25:00:00Z",
        "2026-12-22T10:00:00+0800", "2026-12-22T10:00:00+08", "2026-12-22T10:00:00+15:00", "2026-12-22T10:00:00+08:60",
        "0001-01-01T00:00:00+01:00", "9999-12-31T23:00:00-01:00", "2026/12/22T10:00:00Z", "2026-12-22T10:00:00 "}) {
    EXPECT_FALSE(DateTime::ParseIso8601(text).has_value()) << "'" << text << "'";
  }
}

TEST(DateTimeIsoTest, WritesWhatItReads) {
  EXPECT_EQ(At(2026, 12, 22, 10).ToIso8601(), "2026-12-22T10:00:00Z");
  // The fraction is left out when it is zero; a single tick needs all seven digits.
  EXPECT_EQ(At(2026, 12, 22, 10).AddTicks(1).ToIso8601(), "2026-12-22T10:00:00.0000001Z");
  for (const DateTime t : {At(2026, 12, 22, 10), At(2026, 12, 22, 10).AddTicks(1), DateTime::MinValue(),
                           DateTime::MaxValue(), At(2024, 2, 29).AddMilliseconds(1)}) {
    EXPECT_EQ(DateTime::ParseIso8601(t.ToIso8601()), t) << t.ToIso8601();
  }
}

}  // namespace
}  // namespace dy
