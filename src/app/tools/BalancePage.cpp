/*
 * Turns the runs' JSON reports into a Markdown page with pacing checks, charts and per-level
 * tables. WritePage drives it: it splits the runs into players who play on and players mostly
 * away, prints what PacingChecks returns, feeds SeriesOf into chart::Render for each group, and
 * writes the page last. Report fields are mostly read with a default, so an absent one counts as
 * zero, false or empty, while one of the wrong type makes the JSON library throw. Levels and
 * EarnedOf test the type themselves and fall back instead.
 */
#include "app/tools/BalancePage.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "core/MoneySource.h"

namespace dy::balance {
namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;

struct ChartFile {
  const char* file;
  const char* title;
  const char* yLabel;
  Measure measure;
};
constexpr std::array<ChartFile, 3> kCharts = {{
    {"money.png", "Money over time", "money", Measure::Money},
    {"multiplier.png", "Income multiplier over time", "multiplier", Measure::Multiplier},
    {"progress.png", "Progress over time (levels built)", "levels built", Measure::Progress},
}};

// A run mostly spent away from the game: the world's clock ran far past the time played.
bool IsAway(const StyleRun& run) {
  // The extra hour keeps a short run from counting as away. With one hour played the limit is 3 *
  // 3600 + 3600 = 14400 seconds, so the clock must pass four hours; with nothing played it must
  // pass one.
  return run.report.value("clockSeconds", 0.0) > 3 * run.report.value("playSeconds", 0.0) + kHour;
}

// The named styles keep their colour whichever group they are drawn in. Others take one by their
// position in the list, wrapping round: index 5 gives 5 % 4 = 1, the second colour.
chart::Rgb ColourOf(const std::string& style, size_t index) {
  if (style == "attentive") return {31, 119, 180};
  if (style == "casual") return {255, 127, 14};
  if (style == "idle") return {44, 160, 44};
  constexpr std::array<chart::Rgb, 4> others = {{{214, 39, 40}, {148, 103, 189}, {140, 86, 75}, {127, 127, 127}}};
  return others[index % others.size()];
}

std::string Clock(double seconds) {
  // Rounding comes before the split so that it carries: 59.7 seconds reads "1:00", not "0:60", and
  // 3599.6 reads "1:00:00". 754 seconds gives "12:34".
  const auto s = static_cast<long long>(std::lround(seconds));
  if (s >= 3600) return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
  return fmt::format("{}:{:02}", s / 60, s % 60);
}

const StyleRun* Find(const std::vector<StyleRun>& runs, const std::string& style) {
  for (const StyleRun& r : runs) {
    if (r.style == style) return &r;
  }
  return nullptr;
}

const nlohmann::json& Levels(const StyleRun& run) {
  // A static empty array gives the function something lasting to refer to when the report has no
  // levels. Otherwise the reference points into the run's report and lives as long as that does.
  static const nlohmann::json none = nlohmann::json::array();
  const auto it = run.report.find("levels");
  return it != run.report.end() && it->is_array() ? *it : none;
}

// When each level of the run was built, seconds since the run began; unset for an open level.
std::vector<std::optional<double>> BuiltAt(const StyleRun& run) {
  std::vector<std::optional<double>> out;
  for (const nlohmann::json& l : Levels(run)) {
    if (l.value("complete", false)) {
      out.emplace_back(l.value("startSeconds", 0.0) + l.value("seconds", 0.0));
    } else {
      // An open level still takes a slot, so the index stays in step with the levels array and two
      // runs can be compared position by position.
      out.emplace_back();
    }
  }
  return out;
}

// The time the last level was built, if the run got that far.
std::optional<double> GameTime(const StyleRun& run) {
  // The run's own flag is asked first, as a partial run also has built levels. Even then the
  // result is unset if the last level listed is open.
  if (!run.report.value("complete", false)) return std::nullopt;
  const auto built = BuiltAt(run);
  return built.empty() ? std::nullopt : built.back();
}

long long EarnedOf(const nlohmann::json& earned, std::string_view source) {
  // A source that is missing or isn't a number counts as 0, so its table cell is still filled.
  const auto it = earned.find(std::string(source));
  return it != earned.end() && it->is_number() ? it->get<long long>() : 0;
}

double LongestTime(const std::vector<StyleRun>& runs) {
  double high = 0;
  for (const StyleRun& r : runs) high = std::max(high, r.report.value("clockSeconds", 0.0));
  return high;
}

}  // namespace

std::vector<Check> PacingChecks(const std::vector<StyleRun>& runs) {
  std::vector<Check> checks;
  const StyleRun* a = Find(runs, "attentive");
  if (a != nullptr) {
    const nlohmann::json& levels = Levels(*a);
    // Testing for an empty list first keeps levels[0] valid. An unbuilt level 1 fails the check
    // whatever time it has run up so far.
    const bool firstBuilt = !levels.empty() && levels[0].value("complete", false);
    const double first = firstBuilt ? levels[0].value("seconds", 0.0) : 0;
    checks.push_back({"attentive: level 1 takes 10 to 15 minutes",
                      firstBuilt && first >= 10 * kMinute && first <= 15 * kMinute,
                      firstBuilt ? Clock(first) : "level 1 not built"});
    // Starts false for an empty list, which would otherwise pass without a single level to
    // compare.
    bool rising = !levels.empty();
    std::string times;
    for (size_t i = 0; i < levels.size(); ++i) {
      const bool built = levels[i].value("complete", false);
      const double t = levels[i].value("seconds", 0.0);
      times += (i > 0 ? ", " : "") + (built ? Clock(t) : Clock(t) + " (open)");
      if (!built) rising = false;
      // Equal times fail too: 900, 1200, 1200 is not rising. The comparison is with the level just
      // before, not with the longest so far.
      if (i > 0 && t <= levels[i - 1].value("seconds", 0.0)) rising = false;
    }
    checks.push_back({"attentive: each level takes longer than the one before", rising, times});
    const std::optional<double> game = GameTime(*a);
    checks.push_back({"attentive: the whole game takes at least 3 hours", game && *game >= 3 * kHour,
                      game ? Clock(*game) : "not finished in " + Clock(a->report.value("clockSeconds", 0.0))});
    // The casual player waits by choice; its waits are in its table, not a check.
    double longest = 0;
    // Stays 0 until some level has a wait above zero, which is how the text below tells "no wait"
    // from a real one. Of equal waits the first level is named.
    int at = 0;
    for (const nlohmann::json& l : levels) {
      if (l.value("longestWaitSeconds", 0.0) > longest) {
        longest = l.value("longestWaitSeconds", 0.0);
        at = l.value("level", 0);
      }
    }
    checks.push_back({"attentive: never more than 2 minutes with nothing affordable", longest <= 2 * kMinute,
                      at > 0 ? fmt::format("longest {} on level {}", Clock(longest), at) : "no wait"});
  }
  if (const StyleRun* c = Find(runs, "casual")) {
    const std::optional<double> game = GameTime(*c);
    checks.push_back({"casual: finishes the game", game.has_value(),
                      game ? Clock(*game) : "not finished in " + Clock(c->report.value("clockSeconds", 0.0))});
    // The comparison needs both runs. If either style is missing, this check is left out rather
    // than failed.
    if (a != nullptr) {
      const auto fast = BuiltAt(*a);
      const auto slow = BuiltAt(*c);
      bool ahead = true;
      std::string measured;
      for (size_t i = 0; i < slow.size(); ++i) {
        // Levels the casual run hasn't built set no time to beat, so they are skipped.
        if (!slow[i]) continue;
        // The size test guards an attentive run with fewer levels. A level still open there fails
        // the check, and equal times pass.
        const bool done = i < fast.size() && fast[i] && *fast[i] <= *slow[i];
        ahead = ahead && done;
        measured += fmt::format("{}level {}: {} / {}", measured.empty() ? "" : ", ", i + 1,
                                i < fast.size() && fast[i] ? Clock(*fast[i]) : "open", Clock(*slow[i]));
      }
      // If the casual run built no level, `ahead` was never changed and the check counts as met,
      // with the text saying why there are no figures.
      checks.push_back({"attentive never slower than casual (each level built no later)", ahead,
                        measured.empty() ? "casual built no level" : measured});
    }
  }
  return checks;
}

std::vector<chart::Series> SeriesOf(const std::vector<StyleRun>& runs, Measure measure, double timeUnit) {
  std::vector<chart::Series> out;
  for (size_t i = 0; i < runs.size(); ++i) {
    chart::Series s;
    s.name = runs[i].style;
    s.colour = ColourOf(runs[i].style, i);
    for (const nlohmann::json& sample : runs[i].report.value("samples", nlohmann::json::array())) {
      // Sample times are in seconds, so t = 7200 with a timeUnit of 3600 lands at 2 on the axis.
      const double t = sample.value("t", 0.0) / timeUnit;
      double v = 0;
      switch (measure) {
        case Measure::Money:
          v = sample.value("money", 0.0);
          break;
        case Measure::Multiplier:
          v = sample.value("multiplier", 1.0);
          break;
        // A sample on level 3 with progress 0.5 is drawn at 3 - 1 + 0.5 = 2.5.
        case Measure::Progress:
          // Levels built so far: the level's number less one, plus its part built.
          v = sample.value("level", 1) - 1 + sample.value("progress", 0.0);
          break;
      }
      s.points.push_back({t, v});
    }
    out.push_back(std::move(s));
  }
  return out;
}

bool WritePage(const std::vector<StyleRun>& runs, const std::filesystem::path& page,
               const std::filesystem::path& chartsDir, const chart::Font* font, std::string& error) {
  // Failures to make the folders are not reported here: the code is ignored, and a folder that is
  // really missing shows up when the first file in it can't be written.
  std::error_code code;
  std::filesystem::create_directories(chartsDir, code);
  if (!page.parent_path().empty()) std::filesystem::create_directories(page.parent_path(), code);
  // Players who play on, and players who are mostly away (the idle one), each on charts of their
  // own: on one time axis the hours of the first would be a sliver of the second's weeks.
  std::vector<StyleRun> playing, away;
  for (const StyleRun& r : runs) (IsAway(r) ? away : playing).push_back(r);
  // A page given as a bare file name has an empty parent path, so "." stands in for it. For
  // docs/balance.md with charts in docs/balance the links start with "balance".
  const std::filesystem::path relative = std::filesystem::relative(
      chartsDir, page.parent_path().empty() ? std::filesystem::path(".") : page.parent_path());
  std::string md = "# Balance\n\n";
  md +=
      "Measured by the game itself: `make balance` plays it headless with the bot once per player style "
      "(`--autoplay --autoplay-style S --report DIR`) and writes this page from the reports with "
      "`balance_report`. Times are the world's clock since the run began (offline time included).\n\n";
  md += "## Pacing\n\n| check | met | measured |\n|---|---|---|\n";
  for (const Check& c : PacingChecks(runs)) {
    md += fmt::format("| {} | {} | {} |\n", c.what, c.met ? "yes" : "**no**", c.measured);
  }
  md += "\n## Charts\n\n";
  for (const auto* group : {&playing, &away}) {
    if (group->empty()) continue;
    const bool isAway = group == &away;
    const double longest = LongestTime(*group);
    // The longest run picks the unit for its whole group: 90 minutes stays in minutes, 3 hours is
    // shown in hours, and only more than 4 days switches to days.
    const double unit = longest > 4 * kDay ? kDay : longest > 2 * kHour ? kHour : kMinute;
    // Comparing doubles with == is exact here because `unit` was set from these very constants.
    const std::string timeLabel = unit == kDay ? "time (days)" : unit == kHour ? "time (hours)" : "time (minutes)";
    std::string names;
    for (const StyleRun& r : *group) names += (names.empty() ? "" : ", ") + r.style;
    md += fmt::format("{}:\n\n", names);
    for (const ChartFile& c : kCharts) {
      chart::Figure figure;
      figure.title = c.title;
      figure.xLabel = timeLabel;
      figure.yLabel = c.yLabel;
      figure.series = SeriesOf(*group, c.measure, unit);
      // A fixed top puts the progress charts of both groups on the same vertical scale, however
      // far their runs got.
      if (c.measure == Measure::Progress) figure.yMax = 5;
      // The suffix goes in before the four characters of ".png": "money.png" has 9, so it is
      // inserted at 5 and gives "money-away.png". Without it the second group would overwrite the
      // first one's charts.
      const std::string file = isAway ? std::string(c.file).insert(std::string(c.file).size() - 4, "-away") : c.file;
      if (!chart::Render(figure, font).WritePng(chartsDir / file)) {
        error = "cannot write " + (chartsDir / file).string();
        // Leaves before the page is opened, so an existing page stays as it was, though charts
        // from earlier rounds may already be replaced.
        return false;
      }
      md += fmt::format("![{} ({})]({})\n\n", c.title, names, (relative / file).generic_string());
    }
  }
  for (const StyleRun& r : runs) {
    const nlohmann::json& rep = r.report;
    md += fmt::format("## {}\n\n", r.style);
    const nlohmann::json earned = rep.value("earned", nlohmann::json::object());
    md += fmt::format("{} in {} ({} played); {} purchases for {} money; earned {} in all.\n\n",
                      rep.value("complete", false) ? "Finished" : "Not finished", Clock(rep.value("clockSeconds", 0.0)),
                      Clock(rep.value("playSeconds", 0.0)), rep.value("purchases", 0), rep.value("spent", 0LL),
                      EarnedOf(earned, "total"));
    md +=
        "| level | time | built at | purchases | spent | meteorites | resource blocks | tanks | missions | sign-in | "
        "offline | offers | multiplier at end | longest wait |\n";
    md += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const nlohmann::json& l : Levels(r)) {
      const nlohmann::json e = l.value("earned", nlohmann::json::object());
      const bool built = l.value("complete", false);
      // Opens the row with the first five cells and leaves it unfinished; the loop adds one cell
      // per source and the last format closes it.
      md += fmt::format("| {} | {} | {} | {} | {} ", l.value("level", 0), Clock(l.value("seconds", 0.0)),
                        built ? Clock(l.value("startSeconds", 0.0) + l.value("seconds", 0.0)) : "open",
                        l.value("purchases", 0), l.value("spent", 0LL));
      // The order here must follow the column headings above, meteorites through offers. Changing
      // one without the other puts figures under the wrong heading.
      for (MoneySource source : {MoneySource::Meteorite, MoneySource::ResourceBlock, MoneySource::MaterialTank,
                                 MoneySource::Mission, MoneySource::SignIn, MoneySource::Offline, MoneySource::Offer}) {
        md += fmt::format("| {} ", EarnedOf(e, MoneySourceName(source)));
      }
      md +=
          fmt::format("| {:.2f} | {} |\n", l.value("multiplierAtEnd", 1.0), Clock(l.value("longestWaitSeconds", 0.0)));
    }
    md += "\n";
  }
  // Binary mode keeps the line ends as plain "\n" on every platform.
  std::ofstream out(page, std::ios::binary | std::ios::trunc);
  out << md;
  if (!out) {
    error = "cannot write " + page.string();
    return false;
  }
  return true;
}

}  // namespace dy::balance
