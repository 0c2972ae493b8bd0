// The command line: the input's NUL-separated parts are the arguments.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "app/Options.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  // Splitting empty input would give one empty argument, so it is skipped to try an empty command
  // line. Past 63 separators, the last argument keeps the remaining NULs.
  if (size > 0) {
    for (std::string_view part : dy::fuzz::Split(dy::fuzz::Text(data, size), '\0', 64)) args.emplace_back(part);
  }
  const dy::ParsedOptions parsed = dy::ParseOptions(args);
  if (!parsed.error.empty()) return 0;
  const dy::Options& o = parsed.options;
  // Tested as a float too: 1e-50 is positive as a double but becomes zero when narrowed.
  DY_FUZZ_CHECK(std::isfinite(o.dt) && o.dt <= 1.0 && static_cast<float>(o.dt) >= FLT_MIN, std::to_string(o.dt));
  DY_FUZZ_CHECK(o.frames >= 1, std::to_string(o.frames));
  DY_FUZZ_CHECK(o.windowWidth >= 1 && o.windowWidth <= 8192 && o.windowHeight >= 1 && o.windowHeight <= 8192, "window");
  DY_FUZZ_CHECK(!o.dataDir || !o.dataDir->empty(), "a data directory is named");
  return 0;
}
