/*
 * Draws charts to PNG files, reads them back with stb_image and samples pixels where chart::Layout
 * says the data should fall. Other tests cover the rounding of axis ticks, the pacing checks on
 * made-up run reports, and the Markdown page with its linked charts. StyleRunOf builds the reports
 * for those last two, and TempDir holds the files a test writes.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/tools/BalancePage.h"
#include "app/tools/Chart.h"

namespace dy {
namespace {

using chart::Rgb;

constexpr Rgb kRed = {220, 0, 0};
constexpr Rgb kBlue = {0, 0, 220};
constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// A folder of the test's own, removed at the end.
struct TempDir {
  // The test's name keeps the folders of different tests apart. current_test_info() is null when
  // no test is running, so a TempDir has to be created inside a test body.
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("dy-chart-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { std::filesystem::create_directories(path); }
  // A failed ASSERT returns from the test body, and the folder is still removed because this runs
  // on any return.
  ~TempDir() { std::filesystem::remove_all(path); }
};

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    // Rows run from the top with three bytes a pixel and no padding: in a picture 640 wide, (5, 2)
    // starts at (2 * 640 + 5) * 3 = 3855. There is no range check, so callers must stay inside the
    // picture.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Png Load(const std::filesystem::path& path) {
  Png p;
  int channels = 0;
  // The final 3 makes stb_image deliver three channels whatever the file holds; `channels` only
  // receives the file's own count.
  unsigned char* data = stbi_load(path.string().c_str(), &p.width, &p.height, &channels, 3);
  // An unreadable file leaves rgb empty, so a caller has to check the size before using At.
  if (data == nullptr) return p;
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
  stbi_image_free(data);
  return p;
}

bool Near(Rgb a, Rgb b) {
  for (size_t i = 0; i < 3; ++i) {
    // The tolerance lets a line's pixel be mixed a little with its background: {190, 30, 30} still
    // passes for kRed, while {170, 0, 0} is 50 off in red and fails.
    if (std::abs(a[i] - b[i]) > 40) return false;
  }
  return true;
}

// Whether a pixel of `colour` lies within `r` pixels of (x, y).
bool ColourNear(const Png& png, std::array<double, 2> at, Rgb colour, int r = 1) {
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) {
      const int x = static_cast<int>(std::lround(at[0])) + dx, y = static_cast<int>(std::lround(at[1])) + dy;
      // The range is tested before At is called, so a spot near the edge just has fewer pixels to
      // look at. With r = 2 up to 25 pixels are tried.
      if (x >= 0 && y >= 0 && x < png.width && y < png.height && Near(png.At(x, y), colour)) return true;
    }
  }
  return false;
}

// Two lines the fixture puts in known places: a red rise from (0, 0) to (10, 100) and a blue
// level line at 40 from 2 to 8.
chart::Figure Fixture() {
  chart::Figure figure;
  figure.title = "Money over time";
  figure.xLabel = "time (minutes)";
  figure.yLabel = "money";
  figure.width = 640;
  figure.height = 400;
  figure.series = {{"attentive", kRed, {{0, 0}, {10, 100}}}, {"casual", kBlue, {{2, 40}, {8, 40}}}};
  return figure;
}

TEST(BalanceChartTest, TheLinesAreWhereTheDataPutsThem) {
  TempDir dir;
  const chart::Figure figure = Fixture();
  const auto font = chart::Font::Load(kFont);
  ASSERT_NE(font, nullptr) << "the font package is one of the game's";
  ASSERT_TRUE(chart::Render(figure, font.get()).WritePng(dir.path / "chart.png"));
  const Png png = Load(dir.path / "chart.png");
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 400);

  // ToPixel of this frame turns data values into the pixels to sample. Both axes end at the data's
  // own maximum because 10 and 100 are already round.
  const chart::Frame f = chart::Layout(figure);
  EXPECT_DOUBLE_EQ(f.xMax, 10);
  EXPECT_DOUBLE_EQ(f.yMax, 100);
  struct Point {
    double x, y;
    Rgb colour;
    bool drawn;
  };
  // The red line follows y = 10x, so (7.5, 75) lies on it and (5, 20) is well below. The lines
  // cross at (4, 40), which is left out because either colour could be on top there.
  const Point points[] =
      {
          {5, 50, kRed, true},   {7.5, 75, kRed, true}, {9, 90, kRed, true},
          {3, 40, kBlue, true},  {6, 40, kBlue, true},  {5, 40, kBlue, true},
          {5, 20, kRed, false},  {5, 80, kRed, false},  {9, 40, kBlue, false},  // past the blue line's end
          {1, 40, kBlue, false}, {6, 60, kBlue, false}, {6, 30, kRed, false},
      };
  for (const Point& p : points) {
    EXPECT_EQ(ColourNear(png, f.ToPixel(p.x, p.y), p.colour, 2), p.drawn)
        << "(" << p.x << ", " << p.y << ") " << (p.drawn ? "should" : "should not") << " be drawn";
  }
  // The axes run along the plot's left and bottom edges.
  EXPECT_TRUE(Near(png.At(f.left, (f.top + f.bottom) / 2), {40, 40, 40}));
  EXPECT_TRUE(Near(png.At((f.left + f.right) / 2, f.bottom), {40, 40, 40}));
  // Text is drawn: the title's band above the plot holds dark pixels, and the legend shows both
  // colours at its top-left.
  int dark = 0;
  for (int y = 0; y < f.top; ++y) {
    for (int x = 0; x < png.width; ++x) dark += png.At(x, y)[0] < 120 ? 1 : 0;
  }
  EXPECT_GT(dark, 100);
  // The legend's second row lies 30 pixels under its first, at 63 against 33 below the plot's top.
  EXPECT_TRUE(ColourNear(png, {f.left + 46.0, f.top + 33.0}, kRed, 3));
  EXPECT_TRUE(ColourNear(png, {f.left + 46.0, f.top + 63.0}, kBlue, 3));
}

TEST(BalanceChartTest, AxesEndOnRoundTicksAboveTheData) {
  struct Case {
    double high;
    int ticks;
    double step;
    double end;
  };
  // The step is the even share rounded up to a round number, and the end is the next multiple of
  // it. For 101 in 5 ticks the share is 20.2, the step 50 and the end 150. A maximum of 0 still
  // gets an axis of length 1.
  const Case cases[] = {
      {100, 5, 20, 100}, {101, 5, 50, 150}, {7.3, 8, 1, 8}, {2.95, 6, 0.5, 3}, {184, 8, 50, 200}, {0, 6, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(chart::NiceStep(c.high, c.ticks), c.step) << c.high;
    EXPECT_DOUBLE_EQ(chart::NiceEnd(c.high, chart::NiceStep(c.high, c.ticks)), c.end) << c.high;
  }
  const std::pair<double, const char*> labels[] = {
      {0, "0"}, {2.5, "2.5"}, {1500, "1.5k"}, {20000, "20k"}, {2500000, "2.5M"}};
  for (const auto& [value, text] : labels) EXPECT_EQ(chart::TickLabel(value), text);
}

// A report of a run that built `levels` with these durations, `waits` its longest waits.
balance::StyleRun StyleRunOf(const std::string& style, std::vector<double> durations, bool complete,
                             std::vector<double> waits = {}) {
  nlohmann::json levels = nlohmann::json::array();
  double t = 0;
  for (size_t i = 0; i < durations.size(); ++i) {
    // In an unfinished run only the last level stays open; the ones before it count as built.
    const bool built = complete || i + 1 < durations.size();
    levels.push_back({{"level", i + 1},
                      {"startSeconds", t},
                      {"seconds", durations[i]},
                      {"complete", built},
                      {"longestWaitSeconds", i < waits.size() ? waits[i] : 0.0}});
    // Twenty seconds pass between levels, so after a first level of 720 the second starts at 740.
    // The last gap also counts towards clockSeconds.
    t += durations[i] + 20;
  }
  return {style, {{"levels", levels}, {"complete", complete}, {"clockSeconds", t}}};
}

TEST(BalanceChartTest, PacingChecksMeasureTheRuns) {
  struct Case {
    const char* what;
    std::vector<balance::StyleRun> runs;
    std::vector<bool> met;  // in the order the checks come
  };
  const std::vector<double> good = {720, 1500, 2100, 2700, 4000};
  const std::vector<double> slower = {800, 1600, 2200, 2800, 4100};
  // One style alone yields four checks, and a casual run beside it adds two. The `good` run's
  // clock reaches 11120 seconds, above the 10800 of three hours, while the second case stops at
  // 7200. In the third, the 150 second wait fails the fourth check, and casual's 700 against 720
  // puts it ahead.
  const Case cases[] = {
      {"all met",
       {StyleRunOf("attentive", good, true), StyleRunOf("casual", slower, true)},
       {true, true, true, true, true, true}},
      {"level 1 too short, a level shorter than the last, under 3 h",
       {StyleRunOf("attentive", {500, 1500, 1400, 1700, 2000}, true)},
       {false, false, false, true}},
      {"a long wait, casual ahead and unfinished",
       {StyleRunOf("attentive", good, true, {30, 150}), StyleRunOf("casual", {700, 1500}, false)},
       {true, true, true, false, false, false}},
  };
  for (const Case& c : cases) {
    const std::vector<balance::Check> checks = balance::PacingChecks(c.runs);
    // The sizes must match before the loop indexes both lists.
    ASSERT_EQ(checks.size(), c.met.size()) << c.what;
    for (size_t i = 0; i < checks.size(); ++i) {
      EXPECT_EQ(checks[i].met, c.met[i]) << c.what << ": " << checks[i].what << " (" << checks[i].measured << ")";
    }
  }
}

TEST(BalanceChartTest, ThePageLinksItsChartsAndShowsEveryStyle) {
  TempDir dir;
  std::vector<balance::StyleRun> runs = {StyleRunOf("attentive", {720, 1500}, false),
                                         StyleRunOf("casual", {900}, false)};
  // Only the attentive run gets samples; the casual one has none and must still appear on the
  // page.
  runs[0].report["samples"] = {{{"t", 0}, {"money", 500}, {"multiplier", 1.0}, {"level", 1}, {"progress", 0.0}},
                               {{"t", 600}, {"money", 9000}, {"multiplier", 2.0}, {"level", 1}, {"progress", 0.8}}};
  std::string error;
  // TempDir makes only its own folder, so WritePage has to create docs and docs/balance itself.
  ASSERT_TRUE(balance::WritePage(runs, dir.path / "docs" / "balance.md", dir.path / "docs" / "balance", nullptr, error))
      << error;
  std::ifstream in(dir.path / "docs" / "balance.md");
  const std::string md((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* file : {"money.png", "multiplier.png", "progress.png"}) {
    EXPECT_NE(md.find(std::string("(balance/") + file + ")"), std::string::npos) << file;
    EXPECT_EQ(Load(dir.path / "docs" / "balance" / file).width, 1200) << file;
  }
  EXPECT_NE(md.find("## attentive"), std::string::npos);
  EXPECT_NE(md.find("## casual"), std::string::npos);
  // Level 2 took 1500 seconds, shown as 25:00, and is open because the run is not complete.
  EXPECT_NE(md.find("| 2 | 25:00 | open |"), std::string::npos) << md;

  // The progress series counts levels built: level 1 at 80% is 0.8.
  const auto series = balance::SeriesOf(runs, balance::Measure::Progress, 60);
  ASSERT_EQ(series[0].points.size(), 2u);
  // Time is plotted in minutes, so the sample at 600 seconds lands at 10.
  EXPECT_DOUBLE_EQ(series[0].points[1][0], 10.0);
  EXPECT_NEAR(series[0].points[1][1], 0.8, 1e-9);
}

}  // namespace
}  // namespace dy
