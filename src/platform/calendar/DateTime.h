#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/calendar/TimeSpan.h"

namespace dy {

// An instant of the proleptic Gregorian calendar, in ticks of 100 ns since 0001-01-01 00:00:00,
// from year 1 to year 9999. The game keeps every instant in UTC, so there is no kind or zone.
// Arithmetic that would leave the calendar's range stops at its ends.
class DateTime {
 public:
  static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;      // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

  // The stored date-time texts of the game, written and read in the invariant culture.
  static constexpr std::string_view kDateTimePattern = "yyyy/MM/dd HH:mm:ss";
  static constexpr std::string_view kDatePattern = "yyyyMMdd";
  static constexpr std::string_view kDayTimePattern = "yyyyMMddHH:mm:ss";

  constexpr DateTime() = default;
  // Ticks outside the calendar are clamped to its ends.
  static constexpr DateTime FromTicks(std::int64_t ticks) {
    return DateTime(ticks < 0 ? 0 : ticks > kMaxTicks ? kMaxTicks : ticks);
  }
  // Empty when any part is out of range (month 13, February 30, hour 24, ...).
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                           int millisecond = 0);
  static constexpr DateTime MinValue() { return DateTime(0); }
  static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }

  static bool IsLeapYear(int year);
  // 0 for a month outside 1..12.
  static int DaysInMonth(int year, int month);

  constexpr std::int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  // 1 for January 1st, up to 366.
  int DayOfYear() const;
  // 0 for Sunday up to 6 for Saturday.
  int DayOfWeek() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  // Midnight at the start of this instant's day.
  DateTime Date() const;
  TimeSpan TimeOfDay() const;

  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(std::int64_t ticks) const { return Add(TimeSpan::FromTicks(ticks)); }
  DateTime AddMilliseconds(double milliseconds) const { return Add(TimeSpan::FromMilliseconds(milliseconds)); }
  DateTime AddSeconds(double seconds) const { return Add(TimeSpan::FromSeconds(seconds)); }
  DateTime AddMinutes(double minutes) const { return Add(TimeSpan::FromMinutes(minutes)); }
  DateTime AddHours(double hours) const { return Add(TimeSpan::FromHours(hours)); }
  DateTime AddDays(double days) const { return Add(TimeSpan::FromDays(days)); }

  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Add(-span); }
  TimeSpan operator-(DateTime other) const { return TimeSpan::FromTicks(ticks_ - other.ticks_); }
  constexpr auto operator<=>(const DateTime&) const = default;

  // Writes the instant by a pattern of the fields yyyy, MM, dd, HH, mm and ss (each zero-padded
  // to its width) and literal characters other than letters. A pattern with any other letters is
  // not one of ours and gives the empty text.
  std::string Format(std::string_view pattern) const;
  // Reads a text written by Format with the same pattern: every field exactly its width of ASCII
  // digits, every literal as it stands, nothing before or after, every part in range. The pattern
  // must hold yyyy, MM and dd; missing time fields are 0.
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern);

  // "2026-12-22T10:00:00Z", with ".fffffff" after the seconds when there are sub-second ticks.
  std::string ToIso8601() const;
  // "YYYY-MM-DDTHH:MM:SS", optional fraction of 1 to 7 digits, then "Z", "+HH:MM", "-HH:MM" or
  // nothing (taken as UTC). The result is the UTC instant.
  static std::optional<DateTime> ParseIso8601(std::string_view text);

 private:
  constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
  std::int64_t ticks_ = 0;
};

}  // namespace dy
