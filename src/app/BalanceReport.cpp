/*
 * Turns a run's JSON record into a Markdown page and writes both into one folder, the JSON first.
 * WriteBalanceReport gives up at the first failure, so a report.json can be left there without a
 * new report.md beside it. The page is built from the record alone, and a missing figure gets a
 * default instead of stopping the page.
 */
#include "app/BalanceReport.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/MoneySource.h"

namespace dy {
namespace {

// The fraction is cut off and minutes do not roll over into hours: 125.9 gives 2:05 and 3725 gives
// 62:05.
std::string Minutes(double seconds) {
  return fmt::format("{}:{:02}", static_cast<long long>(seconds) / 60, static_cast<long long>(seconds) % 60);
}

// A source that is absent or not a number counts as 0, so each table cell gets a figure.
long long Earned(const nlohmann::json& earned, std::string_view source) {
  const auto it = earned.find(std::string(source));
  return it != earned.end() && it->is_number() ? it->get<long long>() : 0;
}

bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

// value() covers only missing keys: a key holding an unfit type, or a report that is not an
// object, makes it throw.
std::string BalanceReportMarkdown(const nlohmann::json& report) {
  std::string md = "# Balance report\n\n";
  const double clock = report.value("clockSeconds", 0.0);
  const double play = report.value("playSeconds", 0.0);
  md += fmt::format("- time: {} (played {}), game {}\n", Minutes(clock), Minutes(play),
                    report.value("complete", false) ? "complete" : "not complete");
  md += fmt::format("- money: {} at the start, {} at the end; earned {}, spent {} on {} purchases\n\n",
                    report.value("moneyAtStart", 0LL), report.value("moneyAtEnd", 0LL),
                    Earned(report.value("earned", nlohmann::json::object()), "total"), report.value("spent", 0LL),
                    report.value("purchases", 0));
  md +=
      "| level | time | purchases | spent | meteorites | resource blocks | tanks | missions | sign-in | offline | "
      "offers | other | multiplier | longest wait |\n";
  md += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const nlohmann::json& level : report.value("levels", nlohmann::json::array())) {
    const nlohmann::json earned = level.value("earned", nlohmann::json::object());
    md +=
        fmt::format("| {}{} | {} | {} | {} ", level.value("level", 0), level.value("complete", false) ? "" : " (open)",
                    Minutes(level.value("seconds", 0.0)), level.value("purchases", 0), level.value("spent", 0LL));
    // These follow the header's columns from meteorites to other; change both together, or sums
    // land under the wrong heading.
    for (MoneySource source :
         {MoneySource::Meteorite, MoneySource::ResourceBlock, MoneySource::MaterialTank, MoneySource::Mission,
          MoneySource::SignIn, MoneySource::Offline, MoneySource::Offer, MoneySource::Other}) {
      md += fmt::format("| {} ", Earned(earned, MoneySourceName(source)));
    }
    md += fmt::format("| {:.2f} | {} |\n", level.value("multiplierAtEnd", 1.0),
                      Minutes(level.value("longestWaitSeconds", 0.0)));
  }
  return md;
}

bool WriteBalanceReport(const std::filesystem::path& dir, const nlohmann::json& report, std::string& error) {
  std::error_code code;
  // A folder that already exists is no error, so a later run replaces the two files.
  std::filesystem::create_directories(dir, code);
  if (code) {
    error = "cannot make the folder " + dir.string() + ": " + code.message();
    return false;
  }
  if (!WriteText(dir / "report.json", report.dump(1) + "\n")) {
    error = "cannot write " + (dir / "report.json").string();
    return false;
  }
  if (!WriteText(dir / "report.md", BalanceReportMarkdown(report))) {
    error = "cannot write " + (dir / "report.md").string();
    return false;
  }
  return true;
}

}  // namespace dy
