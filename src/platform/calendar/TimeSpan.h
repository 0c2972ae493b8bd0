#pragma once

#include <compare>
#include <cstdint>

namespace dy {

// A signed length of time in ticks of 100 ns. Arithmetic saturates at the ends of the 64-bit
// range instead of wrapping, so a span built from a wild clock value stays ordered.
class TimeSpan {
 public:
  static constexpr std::int64_t kTicksPerMillisecond = 10'000;
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
  static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
  static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

  constexpr TimeSpan() = default;
  static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
  // Whole components, any of them negative or out of their usual range (90 minutes is fine).
  static TimeSpan FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                            std::int64_t milliseconds = 0);
  // Fractional amounts are rounded to the nearest tick; NaN gives zero, infinities saturate.
  static TimeSpan FromDays(double days);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMilliseconds(double milliseconds);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan Min() { return TimeSpan(INT64_MIN); }
  static constexpr TimeSpan Max() { return TimeSpan(INT64_MAX); }

  constexpr std::int64_t Ticks() const { return ticks_; }

  // The whole span in one unit, fractions kept.
  double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

  // Components of d.hh:mm:ss.fff, each cut toward zero and carrying the span's sign:
  // -1 h 30 min gives Hours() == -1 and Minutes() == -30.
  std::int64_t Days() const { return ticks_ / kTicksPerDay; }
  int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
  int Milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }

  // The length without its sign (Min() saturates to Max()).
  TimeSpan Duration() const;

  TimeSpan operator-() const;
  TimeSpan operator+(TimeSpan other) const;
  TimeSpan operator-(TimeSpan other) const;
  TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
  TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
  std::int64_t ticks_ = 0;
};

}  // namespace dy
