// The browser build's C++ library (libc++ 14) has std::from_chars and std::to_chars for integers
// only. The game reads and writes decimal numbers with them, so this gives the floating-point
// overloads the standard promises, on strtod and snprintf (the browser's C library has only the
// "C" locale, so a point is a point).
// The build force-includes it into every C++ source of the browser build, and only there.
#pragma once

#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace std {

template <class T>
inline from_chars_result dy_float_from_chars(const char* first, const char* last, T& value, chars_format fmt) {
  // from_chars takes no leading space, no '+' and no "0x" (strtod would).
  if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+' || fmt == chars_format::hex) {
    return {first, errc::invalid_argument};
  }
  const std::string text(first, last);
  const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    // As from_chars reads it: the "0" alone.
    value = static_cast<T>(text[0] == '-' ? -0.0 : 0.0);
    return {first + (digits - text.c_str()) + 1, errc()};
  }
  char* end = nullptr;
  errno = 0;
  const long double parsed = strtold(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const size_t used = static_cast<size_t>(end - text.c_str());
  if (errno == ERANGE || parsed > static_cast<long double>(numeric_limits<T>::max()) ||
      parsed < -static_cast<long double>(numeric_limits<T>::max())) {
    if (parsed == parsed && (parsed > 1 || parsed < -1)) return {first + used, errc::result_out_of_range};
  }
  value = static_cast<T>(parsed);
  return {first + used, errc()};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  return dy_float_from_chars(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
  return dy_float_from_chars(first, last, value, fmt);
}

// Shortest form that reads back as the same value, as to_chars without a precision promises.
template <class T>
inline to_chars_result dy_float_to_chars_shortest(char* first, char* last, T value) {
  char buffer[64];
  int n = 0;
  for (int precision = 1; precision <= 17; ++precision) {
    n = snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
    if (static_cast<T>(strtod(buffer, nullptr)) == value) break;
  }
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buffer, static_cast<size_t>(n));
  return {first + n, errc()};
}

inline to_chars_result dy_float_to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
  const char* pattern = fmt == chars_format::scientific ? "%.*e" : fmt == chars_format::fixed ? "%.*f" : "%.*g";
  char buffer[512];
  const int n = snprintf(buffer, sizeof buffer, pattern, precision, value);
  if (n < 0 || n >= static_cast<int>(sizeof buffer) || n > last - first) return {last, errc::value_too_large};
  memcpy(first, buffer, static_cast<size_t>(n));
  return {first + n, errc()};
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return dy_float_to_chars_shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return dy_float_to_chars_shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
  return dy_float_to_chars(first, last, value, fmt, precision);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt, int precision) {
  return dy_float_to_chars(first, last, value, fmt, precision);
}

}  // namespace std
#endif
