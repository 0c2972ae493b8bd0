// Instants as the game reads them: ISO 8601 from the command line and scripts, and the stored
// date-time patterns. Up to the first NUL, the input is also tried as a pattern of its own.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/calendar/DateTime.h"

namespace {

void CheckPattern(std::string_view text, std::string_view pattern) {
  const std::optional<dy::DateTime> instant = dy::DateTime::ParseExact(text, pattern);
  if (!instant) return;
  const std::string written = instant->Format(pattern);
  const std::optional<dy::DateTime> again = dy::DateTime::ParseExact(written, pattern);
  DY_FUZZ_CHECK(again && *again == *instant, std::string(pattern) + " " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = dy::fuzz::Text(data, size);
  if (const auto instant = dy::DateTime::ParseIso8601(input)) {
    const std::string written = instant->ToIso8601();
    const auto again = dy::DateTime::ParseIso8601(written);
    DY_FUZZ_CHECK(again && *again == *instant, written);
    DY_FUZZ_CHECK(instant->Ticks() >= 0 && instant->Ticks() <= dy::DateTime::kMaxTicks, written);
  }
  for (std::string_view pattern :
       {dy::DateTime::kDateTimePattern, dy::DateTime::kDatePattern, dy::DateTime::kDayTimePattern}) {
    CheckPattern(input, pattern);
  }
  const auto parts = dy::fuzz::Split(input, '\0', 2);
  if (parts.size() == 2) {
    CheckPattern(parts[1], parts[0]);
    (void)dy::DateTime::FromTicks(0).Format(parts[0]);
    (void)dy::DateTime::MaxValue().Format(parts[0]);
  }
  return 0;
}
