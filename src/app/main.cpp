#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Host.h"
#include "app/Options.h"
#include "app/WebHost.h"
#include "platform/log/Utf8.h"
#include "platform/store/SaveFileVfs.h"

namespace {

// The save's test hooks, for the kill test and the failure tests: DY_KILL_AT_SAVE_WRITE=N ends the
// process by SIGKILL just before the N-th disk write of the save, DY_FAIL_SAVE_WRITES_FROM=N makes
// that write and every later one fail as on a full disk.
void ApplySaveTestHooks() {
  const auto number = [](const char* name) -> long long {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    return *end == '\0' && n > 0 ? n : 0;
  };
  if (const long long n = number("DY_KILL_AT_SAVE_WRITE")) dy::SaveFileVfs::KillAtWrite(n);
  if (const long long n = number("DY_FAIL_SAVE_WRITES_FROM")) dy::SaveFileVfs::FailFromWrite(n);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // A page has no command line: its assets and its save are fixed places of its file system.
  (void)argc;
  (void)argv;
  dy::Options options;
  options.assets = dy::kWebAssetsDir;
  options.dataDir = dy::kWebSaveDir;
  options.lang = dy::BrowserLanguage();
  return dy::RunGame(options);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  const dy::ParsedOptions parsed = dy::ParseOptions(args);
  if (!parsed.error.empty()) {
    // The message may quote an argument's bytes.
    std::fprintf(stderr, "driftyard: %s\n%s", dy::EscapeBytes(parsed.error).c_str(), dy::UsageText().c_str());
    return dy::kExitBadInput;
  }
  if (parsed.options.help) {
    std::fputs(dy::UsageText().c_str(), stdout);
    return dy::kExitOk;
  }
  ApplySaveTestHooks();
  return dy::RunGame(parsed.options);
}
