#include <cstdio>
#include <string>
#include <vector>

#include "app/Host.h"
#include "app/Options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const dy::ParsedOptions parsed = dy::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "driftyard: %s\n%s", parsed.error.c_str(), dy::UsageText().c_str());
    return dy::kExitBadInput;
  }
  if (parsed.options.help) {
    std::fputs(dy::UsageText().c_str(), stdout);
    return dy::kExitOk;
  }
  return dy::RunGame(parsed.options);
}
