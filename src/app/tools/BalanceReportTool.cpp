// balance_report: the balance page from one report.json per player style.
//   balance_report --page docs/balance.md --charts docs/balance [--font FILE] STYLE=REPORT.json...
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/tools/BalancePage.h"

namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

int Usage() {
  std::fprintf(stderr, "usage: balance_report --page FILE.md --charts DIR [--font FILE] STYLE=REPORT.json...\n");
  // Wrong usage exits with 2, while an unreadable report or a failed write exits with 1, so a
  // script can tell them apart.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string page, charts, fontPath = kDefaultFont;
  std::vector<dy::balance::StyleRun> runs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without a value, doesn't match here. It falls through to the '=' test
    // below and ends in the usage text.
    if ((arg == "--page" || arg == "--charts" || arg == "--font") && i + 1 < argc) {
      (arg == "--page" ? page : arg == "--charts" ? charts : fontPath) = argv[++i];
      continue;
    }
    // Only the first '=' splits, so the file's path may contain more of them. An empty style name
    // is refused.
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0) return Usage();
    std::ifstream in(arg.substr(eq + 1));
    // The last argument turns exceptions off: broken JSON comes back as a discarded value, which
    // the next test catches along with valid JSON that isn't an object.
    nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (!in || report.is_discarded() || !report.is_object()) {
      std::fprintf(stderr, "balance_report: %s is no report\n", arg.substr(eq + 1).c_str());
      return 1;
    }
    runs.push_back({arg.substr(0, eq), std::move(report)});
  }
  if (page.empty() || charts.empty() || runs.empty()) return Usage();
  // A missing font is not fatal. The null pointer is passed on and the charts are drawn without
  // text.
  const auto font = dy::chart::Font::Load(fontPath);
  if (!font) std::fprintf(stderr, "balance_report: no font in %s, the charts have no text\n", fontPath.c_str());
  std::string error;
  if (!dy::balance::WritePage(runs, page, charts, font.get(), error)) {
    std::fprintf(stderr, "balance_report: %s\n", error.c_str());
    return 1;
  }
  std::printf("balance_report: wrote %s\n", page.c_str());
  return 0;
}
