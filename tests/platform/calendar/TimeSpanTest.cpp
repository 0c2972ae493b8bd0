/*
 * Pins down the span type by tables of expected values: how parts combine into one signed tick
 * count and split back, how fractional amounts round, what happens at the ends of the 64-bit
 * range, and how spans relate to instants. Each table row holds a ready span or a pair of
 * instants, and one loop compares every row with its expected numbers. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/calendar/DateTime.h"
#include "platform/calendar/TimeSpan.h"

namespace dy {
namespace {

// Parts are summed into one amount before being split again, so what comes out may differ from
// what went in: 90 minutes return as 1 hour 30, and 1 hour with -30 minutes as 30 minutes. For the
// second row, 86400 + 7200 + 180 + 4 seconds plus 5 ms gives 93784.005.
TEST(TimeSpanTest, ComponentsAndTotals) {
  struct Case {
    TimeSpan span;
    std::int64_t days;
    int hours, minutes, seconds, milliseconds;
    double totalSeconds;
  };
  const Case cases[] = {
      {TimeSpan::FromParts(0, 0, 0, 0), 0, 0, 0, 0, 0, 0.0},
      {TimeSpan::FromParts(1, 2, 3, 4, 5), 1, 2, 3, 4, 5, 93784.005},
      {TimeSpan::FromParts(0, 7, 5, 9), 0, 7, 5, 9, 0, 25509.0},
      {TimeSpan::FromParts(0, 0, 90, 0), 0, 1, 30, 0, 0, 5400.0},  // carries into hours
      {TimeSpan::FromParts(0, 0, 0, 86399), 0, 23, 59, 59, 0, 86399.0},
      {TimeSpan::FromParts(0, -1, -30, 0), 0, -1, -30, 0, 0, -5400.0},  // sign on each part
      {TimeSpan::FromParts(-2, 0, 0, -1), -2, 0, 0, -1, 0, -172801.0},
      {TimeSpan::FromParts(0, 1, -30, 0), 0, 0, 30, 0, 0, 1800.0},  // mixed signs net out
      {TimeSpan::FromParts(400, 0, 0, 0), 400, 0, 0, 0, 0, 34560000.0},
  };
  for (const Case& c : cases) {
    // Rows have no name, so a failure is identified by its total seconds.
    SCOPED_TRACE(c.totalSeconds);
    EXPECT_EQ(c.span.Days(), c.days);
    EXPECT_EQ(c.span.Hours(), c.hours);
    EXPECT_EQ(c.span.Minutes(), c.minutes);
    EXPECT_EQ(c.span.Seconds(), c.seconds);
    EXPECT_EQ(c.span.Milliseconds(), c.milliseconds);
    EXPECT_DOUBLE_EQ(c.span.TotalSeconds(), c.totalSeconds);
    // The other totals are derived from the same expected seconds, so a row needs only one number:
    // 5400 s must read as 90 minutes and 1.5 hours.
    EXPECT_DOUBLE_EQ(c.span.TotalMinutes(), c.totalSeconds / 60.0);
    EXPECT_DOUBLE_EQ(c.span.TotalHours(), c.totalSeconds / 3600.0);
    EXPECT_DOUBLE_EQ(c.span.TotalDays(), c.totalSeconds / 86400.0);
    EXPECT_DOUBLE_EQ(c.span.TotalMilliseconds(), c.totalSeconds * 1000.0);
  }
}

// The rows fix the scale at 10,000,000 ticks a second, so 1.5 s is 15,000,000. Input without a
// usable tick count still gives a defined result: NaN becomes zero, and values too large in either
// direction stop at the int64 limit.
TEST(TimeSpanTest, FractionalAmountsRoundToTheNearestTick) {
  struct Case {
    TimeSpan span;
    std::int64_t ticks;
  };
  const Case cases[] = {
      {TimeSpan::FromSeconds(1.5), 15'000'000},
      {TimeSpan::FromSeconds(-1.5), -15'000'000},
      {TimeSpan::FromSeconds(0.00000004), 0},  // 0.4 of a tick
      {TimeSpan::FromSeconds(0.00000006), 1},  // 0.6 of a tick
      {TimeSpan::FromMinutes(2.5), 1'500'000'000},
      {TimeSpan::FromHours(-0.25), -9'000'000'000},
      {TimeSpan::FromDays(1.0), TimeSpan::kTicksPerDay},
      {TimeSpan::FromMilliseconds(1.25), 12'500},
      {TimeSpan::FromSeconds(std::numeric_limits<double>::quiet_NaN()), 0},
      {TimeSpan::FromSeconds(std::numeric_limits<double>::infinity()), INT64_MAX},
      {TimeSpan::FromDays(-1e300), INT64_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(c.span.Ticks(), c.ticks);
}

TEST(TimeSpanTest, ArithmeticSaturatesInsteadOfWrapping) {
  const TimeSpan tick = TimeSpan::FromTicks(1);
  EXPECT_EQ(TimeSpan::Max() + tick, TimeSpan::Max());
  EXPECT_EQ(TimeSpan::Min() - tick, TimeSpan::Min());
  // Subtracting a negative tick moves upwards, so subtraction has to check the upper limit as well
  // as the lower one.
  EXPECT_EQ(TimeSpan::Max() - -tick, TimeSpan::Max());
  EXPECT_EQ(TimeSpan::Min() + -tick, TimeSpan::Min());
  // INT64_MIN has no positive counterpart in 64 bits, so negation, and Duration on the next line,
  // must give the maximum instead of overflowing.
  EXPECT_EQ(-TimeSpan::Min(), TimeSpan::Max());
  EXPECT_EQ(TimeSpan::Min().Duration(), TimeSpan::Max());
  EXPECT_EQ(TimeSpan::FromParts(INT64_MAX, 0, 0, 0), TimeSpan::Max());
  EXPECT_EQ(TimeSpan::FromParts(INT64_MIN, 0, 0, 0), TimeSpan::Min());
  EXPECT_EQ(TimeSpan::FromParts(0, 0, 0, INT64_MAX, INT64_MIN).Ticks() <= 0, true);

  TimeSpan sum = TimeSpan::FromSeconds(10);
  sum += TimeSpan::FromSeconds(-15);
  EXPECT_EQ(sum, TimeSpan::FromSeconds(-5));
  EXPECT_EQ(sum.Duration(), TimeSpan::FromSeconds(5));
  sum -= TimeSpan::FromSeconds(-5);
  EXPECT_EQ(sum, TimeSpan::Zero());
  EXPECT_LT(TimeSpan::FromSeconds(-1), TimeSpan::Zero());
}

TEST(TimeSpanTest, SpansBetweenInstants) {
  struct Case {
    DateTime later;
    DateTime earlier;
    double totalMinutes;
  };
  const DateTime base = DateTime::FromParts(2026, 12, 22, 10).value();
  const Case cases[] = {
      {base.AddSeconds(179), base, 179.0 / 60.0},  // 2 min 59 s: under three whole minutes
      {base.AddHours(2), base, 120.0},
      {base, base.AddMinutes(5), -5.0},  // the device clock was set back
      {DateTime::FromParts(2025, 1, 1).value(), DateTime::FromParts(2024, 1, 1).value(), 366 * 1440.0},
      {DateTime::FromParts(2026, 3, 1).value(), DateTime::FromParts(2026, 2, 28).value(), 1440.0},
  };
  for (const Case& c : cases) {
    // The span is signed, later minus earlier, and must lead exactly from either instant to the
    // other.
    const TimeSpan span = c.later - c.earlier;
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), c.totalMinutes);
    EXPECT_EQ(c.earlier + span, c.later);
    EXPECT_EQ(c.later - span, c.earlier);
  }
  // The cast drops the fraction: 179 / 60 is about 2.98 and becomes 2, so a third minute counts
  // only once it is complete.
  EXPECT_EQ(static_cast<int>((base.AddSeconds(179) - base).TotalMinutes()), 2);
  // The widest possible difference has to come out exact, not saturated.
  EXPECT_EQ(DateTime::MaxValue() - DateTime::MinValue(), TimeSpan::FromTicks(DateTime::kMaxTicks));
}

}  // namespace
}  // namespace dy
