#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tools/Chart.h"

namespace dy::balance {

// One player style's run: its name and the report the game wrote for it (report.json).
struct StyleRun {
  std::string style;
  nlohmann::json report;
};

// How a run's figures meet the pacing the game is tuned for; each check says what it measured.
struct Check {
  std::string what;
  bool met = false;
  std::string measured;
};

// The pacing checks: the attentive player's level 1 takes 10 to 15 minutes and every later level
// longer than the one before, the whole game at least 3 hours, no level waits more than 2 minutes
// with nothing affordable; the casual player finishes too and is never ahead of the attentive one.
// Checks whose style is missing are left out.
std::vector<Check> PacingChecks(const std::vector<StyleRun>& runs);

// The series of a chart over all runs: `value` of each sample against its time in `timeUnit`
// seconds.
enum class Measure { Money, Multiplier, Progress };
std::vector<chart::Series> SeriesOf(const std::vector<StyleRun>& runs, Measure measure, double timeUnit);

// Writes the charts (money.png, multiplier.png, progress.png) into `chartsDir` and the page into
// `page`, which links them relative to its own folder. False, with `error` set, when a file
// cannot be written.
bool WritePage(const std::vector<StyleRun>& runs, const std::filesystem::path& page,
               const std::filesystem::path& chartsDir, const chart::Font* font, std::string& error);

}  // namespace dy::balance
