/*
 * Does the span arithmetic so that results beyond 64 bits stop at the nearer end. FromParts and
 * operator+ go through the saturating helpers, the fractional constructors share RoundToTicks, and
 * negation and subtraction handle their own overflow.
 */
#include "platform/calendar/TimeSpan.h"

#include <cmath>

namespace dy {
namespace {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so the sign of b tells which end
  // was passed.
  return b > 0 ? INT64_MAX : INT64_MIN;
}

std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

// Rounds half away from zero, like a duration typed in by hand is meant.
std::int64_t RoundToTicks(double amount, double ticksPerUnit) {
  const double ticks = amount * ticksPerUnit;
  // NaN would fail both range tests below and reach the integer cast, which is undefined for it.
  if (std::isnan(ticks)) return 0;
  // 2^63 is exactly representable; anything at or past it saturates.
  constexpr double kLimit = 9223372036854775808.0;
  if (ticks >= kLimit) return INT64_MAX;
  if (ticks <= -kLimit) return INT64_MIN;
  return static_cast<std::int64_t>(std::round(ticks));
}

}  // namespace

TimeSpan TimeSpan::FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                             std::int64_t milliseconds) {
  // Saturation applies at each step, so after the days hit an end, a later part of opposite sign
  // still moves the total back from it.
  std::int64_t ticks = SaturatingMul(days, kTicksPerDay);
  ticks = SaturatingAdd(ticks, SaturatingMul(hours, kTicksPerHour));
  ticks = SaturatingAdd(ticks, SaturatingMul(minutes, kTicksPerMinute));
  ticks = SaturatingAdd(ticks, SaturatingMul(seconds, kTicksPerSecond));
  ticks = SaturatingAdd(ticks, SaturatingMul(milliseconds, kTicksPerMillisecond));
  return TimeSpan(ticks);
}

TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(RoundToTicks(days, kTicksPerDay)); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(RoundToTicks(hours, kTicksPerHour)); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(RoundToTicks(minutes, kTicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(RoundToTicks(seconds, kTicksPerSecond)); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
  return TimeSpan(RoundToTicks(milliseconds, kTicksPerMillisecond));
}

TimeSpan TimeSpan::Duration() const { return ticks_ < 0 ? -*this : *this; }

// INT64_MIN has no positive counterpart in 64 bits.
TimeSpan TimeSpan::operator-() const { return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_); }

TimeSpan TimeSpan::operator+(TimeSpan other) const { return TimeSpan(SaturatingAdd(ticks_, other.ticks_)); }

TimeSpan TimeSpan::operator-(TimeSpan other) const {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(ticks_, other.ticks_, &difference)) return TimeSpan(difference);
  // A difference overflows only when the signs differ, so a negative `other` means the result was
  // too large.
  return TimeSpan(other.ticks_ < 0 ? INT64_MAX : INT64_MIN);
}

}  // namespace dy
