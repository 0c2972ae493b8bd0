#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dy::chart {

using Rgb = std::array<std::uint8_t, 3>;

// An RGB picture, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  Image(int w, int h, Rgb fill);
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb colour);
  // `colour` laid over the pixel with coverage 0..1.
  void Blend(int x, int y, Rgb colour, float coverage);
  bool WritePng(const std::filesystem::path& path) const;
};

// A TrueType font (or the first face of a collection) that writes text into images.
class Font {
 public:
  // Null when the file cannot be read or holds no font.
  static std::unique_ptr<Font> Load(const std::filesystem::path& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The width in pixels of `text` (UTF-8) at `pixelHeight`.
  int Width(const std::string& text, float pixelHeight) const;
  // Writes `text` with its top-left at (x, y); `vertical` turns it a quarter left, reading
  // upwards, with its top-left then at (x, y + width).
  void Draw(Image& image, int x, int y, const std::string& text, float pixelHeight, Rgb colour,
            bool vertical = false) const;

 private:
  Font();
  struct Face;
  std::unique_ptr<Face> face_;
};

struct Series {
  std::string name;
  Rgb colour{};
  std::vector<std::array<double, 2>> points;  // (x, y), x rising
};

struct Figure {
  std::string title;
  std::string xLabel;
  std::string yLabel;
  int width = 1200;
  int height = 700;
  std::vector<Series> series;
  // Unset ends follow the data (from 0 up to a round value above the highest point).
  double xMax = 0;
  double yMax = 0;
};

// Where the plot area sits in the picture and how data maps into it.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;  // pixels, the plot area's edges
  double xMax = 1, yMax = 1;                     // the axes' ends; both start at 0
  double xStep = 1, yStep = 1;                   // the tick spacing
  // The pixel of a data point (x right, y down the picture).
  std::array<double, 2> ToPixel(double x, double y) const;
};

// The round tick spacing that cuts 0..maxValue into about `ticks` parts (1, 2 or 5 times a power
// of ten), and the axis end: the first tick at or above maxValue.
double NiceStep(double maxValue, int ticks);
double NiceEnd(double maxValue, double step);

// The plot area and scales the figure gives.
Frame Layout(const Figure& figure);

// A tick's label: whole numbers with k / M for thousands and millions, else two decimals at most.
std::string TickLabel(double value);

// The chart: title, axes with ticks and labels, one line per series and a legend. Without a
// font, no text is drawn (the lines and axes are).
Image Render(const Figure& figure, const Font* font);

}  // namespace dy::chart
