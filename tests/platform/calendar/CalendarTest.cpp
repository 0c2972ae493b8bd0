/*
 * Checks that a Calendar takes the time from a replaceable clock: the device's by default, a
 * manual one that moves only when told, or one handed in by the caller. Installing a clock
 * replaces the previous one, and GetManualClock returns null unless the manual kind is in use.
 * AdvanceFrame passes frame time on to a manual clock and leaves an injected one alone.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <memory>

#include "platform/calendar/Calendar.h"
#include "platform/calendar/SystemClock.h"

namespace dy {
namespace {

DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return DateTime::FromParts(year, month, day, hour, minute, second).value();
}

TEST(CalendarTest, RunsOnTheDeviceClockByDefault) {
  const Calendar calendar;
  EXPECT_EQ(calendar.GetManualClock(), nullptr);
  const std::time_t before = std::time(nullptr);
  const DateTime now = calendar.UtcNow();
  const std::time_t after = std::time(nullptr);
  const DateTime low = DateTime::FromTicks(DateTime::kUnixEpochTicks + before * TimeSpan::kTicksPerSecond);
  // time() gives whole seconds, so now may lie up to one second past after; hence the + 1 and a
  // strict bound.
  const DateTime high = DateTime::FromTicks(DateTime::kUnixEpochTicks + (after + 1) * TimeSpan::kTicksPerSecond);
  EXPECT_GE(now, low);
  EXPECT_LT(now, high);
  EXPECT_GE(now.Year(), 2024);
}

TEST(CalendarTest, AManualClockStandsStillUntilMoved) {
  Calendar calendar;
  ManualClock& clock = calendar.UseManualClock(At(2026, 12, 22, 10));
  EXPECT_EQ(calendar.GetManualClock(), &clock);
  EXPECT_EQ(calendar.UtcNow(), At(2026, 12, 22, 10));
  EXPECT_EQ(calendar.UtcNow(), At(2026, 12, 22, 10));

  struct Step {
    double seconds;
    DateTime expected;
  };
  // Each step starts where the one before ended: 15 h from 09:00 reach midnight, and 9 days more
  // the new year.
  const Step steps[] = {
      {3600, At(2026, 12, 22, 11)},   {-7200, At(2026, 12, 22, 9)},       {15 * 3600, At(2026, 12, 23, 0)},
      {9 * 86400, At(2027, 1, 1, 0)}, {-1, At(2026, 12, 31, 23, 59, 59)},
  };
  for (const Step& step : steps) {
    clock.Advance(step.seconds);
    EXPECT_EQ(calendar.UtcNow(), step.expected) << step.seconds;
  }
  clock.Set(At(2026, 12, 23));
  EXPECT_EQ(calendar.UtcNow(), At(2026, 12, 23));
  clock.Advance(TimeSpan::FromParts(0, 23, 59, 58));
  EXPECT_EQ(calendar.UtcNow(), At(2026, 12, 23, 23, 59, 58));
}

TEST(CalendarTest, FramesMoveTheManualClockByTheirRealTime) {
  Calendar calendar;
  calendar.UseManualClock(At(2026, 12, 22, 23, 59, 58));
  // Parts of a tick carry over: a minute of 1/60 s frames is a minute, not a tick short or long.
  ManualClock& clock = *calendar.GetManualClock();
  // A frame is 166,666.67 ticks of 100 ns; rounding each one to whole ticks would gain a third of
  // a tick, 1200 over the minute.
  for (int frame = 0; frame < 3600; ++frame) clock.Advance(1.0 / 60.0);
  EXPECT_EQ(calendar.UtcNow(), At(2026, 12, 23, 0, 0, 58));

  clock.Set(At(2026, 12, 22, 23, 59, 58));
  for (int frame = 0; frame < 120; ++frame) calendar.AdvanceFrame(1.0f / 60.0f);
  // The float frame time is 1/60 s to within one part in 10^7.
  const TimeSpan error = (calendar.UtcNow() - At(2026, 12, 23)).Duration();
  EXPECT_LE(error.Ticks(), 2);
  // The float nearest 1/60 is slightly above it, so the sum passes midnight rather than stopping
  // just before.
  EXPECT_EQ(calendar.UtcNow().Format(DateTime::kDatePattern), "20261223");

  // A NaN step must not carry the clock off its day.
  clock.Advance(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(calendar.UtcNow().Date(), At(2026, 12, 23));
}

class FixedClock final : public UtcClock {
 public:
  DateTime Now() const override { return At(2030, 6, 1); }
};

TEST(CalendarTest, AnyClockCanBeInjected) {
  Calendar calendar(std::make_unique<FixedClock>());
  EXPECT_EQ(calendar.UtcNow(), At(2030, 6, 1));
  EXPECT_EQ(calendar.GetManualClock(), nullptr);
  calendar.AdvanceFrame(5.0f);  // only a manual clock follows the frames
  EXPECT_EQ(calendar.UtcNow(), At(2030, 6, 1));

  calendar.UseManualClock(At(2026, 1, 1));
  EXPECT_EQ(calendar.UtcNow(), At(2026, 1, 1));
  calendar.SetClock(nullptr);  // back to the device's clock
  EXPECT_EQ(calendar.GetManualClock(), nullptr);
  EXPECT_GE(calendar.UtcNow().Year(), 2024);
}

}  // namespace
}  // namespace dy
