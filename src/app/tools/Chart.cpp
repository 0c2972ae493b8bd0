/*
 * Draws line charts into an RGB byte image and saves it as PNG. Render gets a Frame from Layout,
 * maps data through Frame::ToPixel and paints in order: grid, axes, lines, then text and legend,
 * with later strokes covering earlier ones. Lines, rectangles and glyphs all end in Image::Blend,
 * which drops pixels outside the image, so the drawing code needn't clip. Text goes through Font,
 * which rasterises glyphs with stb_truetype; without a font the chart stops after the lines.
 */
#include "app/tools/Chart.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace dy::chart {
namespace {

constexpr Rgb kBackground = {255, 255, 255};
constexpr Rgb kInk = {40, 40, 40};
constexpr Rgb kGrid = {225, 225, 225};
constexpr float kTitleSize = 30.0f;
constexpr float kLabelSize = 22.0f;
constexpr float kTickSize = 18.0f;
constexpr float kLineRadius = 1.6f;

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<int> CodePoints(const std::string& text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits tell how many continuation bytes follow: 0xE4 >> 4 is 14, so two. A
    // stray continuation byte or an invalid lead gives -1.
    const int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The second half catches a sequence cut off by the end of the text, before the loop below
    // would read past it.
    if (n < 0 || i + static_cast<size_t>(n) >= text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload. For the bytes C3 A9, n is 1 and the mask 0x1F,
    // leaving 3; then (3 << 6) | 0x29 = 233, which is U+00E9.
    int cp = n == 0 ? c : c & (0x3F >> n);
    bool ok = true;
    for (int k = 1; k <= n; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      ok = ok && (next >> 6) == 2;
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a broken sequence only one byte is skipped, so a valid character starting at the next
    // byte is still read.
    i += ok ? static_cast<size_t>(n) + 1 : 1;
  }
  return out;
}

void Disc(Image& image, double cx, double cy, float radius, Rgb colour) {
  // The box is a pixel wider than the disc on each side to take in its soft edge.
  const int x0 = static_cast<int>(std::floor(cx - radius - 1));
  const int x1 = static_cast<int>(std::ceil(cx + radius + 1));
  const int y0 = static_cast<int>(std::floor(cy - radius - 1));
  const int y1 = static_cast<int>(std::ceil(cy + radius + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Coverage falls from 1 to 0 over one pixel across the rim, measured from the pixel's
      // centre. For radius 1.6, a distance of 1.1 gives 1, 1.6 gives 0.5 and 2.1 gives 0.
      const double coverage = std::clamp(radius + 0.5 - d, 0.0, 1.0);
      if (coverage > 0) image.Blend(x, y, colour, static_cast<float>(coverage));
    }
  }
}

void Line(Image& image, std::array<double, 2> a, std::array<double, 2> b, float radius, Rgb colour) {
  const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
  // Discs sit at most half a pixel apart, so the line has no gaps: 10 pixels take 20 steps. At
  // least one step is needed, or two equal points would divide by zero below.
  const int steps = std::max(1, static_cast<int>(std::ceil(length * 2)));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    Disc(image, a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, radius, colour);
  }
}

void Rect(Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
  // Both ends are included, so equal x0 and x1 give a line one pixel wide, as the grid and ticks
  // use it.
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) image.Set(x, y, colour);
  }
}

// The highest value on one axis (0: x, 1: y) over every series.
double Highest(const Figure& figure, size_t axis) {
  // Starting from 0 means negative values never count, and a figure without points gives 0, which
  // NiceStep and NiceEnd accept.
  double high = 0;
  for (const Series& s : figure.series) {
    for (const auto& p : s.points) high = std::max(high, p[axis]);
  }
  return high;
}

}  // namespace

// Negative sizes become zero, giving an empty image in which the bounds checks refuse each pixel.
Image::Image(int w, int h, Rgb fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (size_t i = 0; i < pixels.size(); i += 3)
    std::copy(fill.begin(), fill.end(), pixels.begin() + static_cast<long>(i));
}

Rgb Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  // Rows lie one after another without padding, three bytes to a pixel. With a width of 100, pixel
  // (2, 1) starts at (100 + 2) * 3 = 306.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

void Image::Set(int x, int y, Rgb colour) { Blend(x, y, colour, 1.0f); }

void Image::Blend(int x, int y, Rgb colour, float coverage) {
  if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
  const float a = std::min(coverage, 1.0f);
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  for (size_t c = 0; c < 3; ++c) {
    // A weighted mean of old and new: 40 over 255 at half coverage gives 147.5, stored as 148.
    // Capping `a` at 1 keeps the result within a byte.
    pixels[i + c] = static_cast<std::uint8_t>(std::lround(pixels[i + c] * (1 - a) + colour[c] * a));
  }
}

bool Image::WritePng(const std::filesystem::path& path) const {
  return stbi_write_png(path.string().c_str(), width, height, 3, pixels.data(), width * 3) != 0;
}

// stb_truetype keeps a pointer to the font's bytes in `info`, so `data` must live as long and must
// not be changed or resized after stbtt_InitFont.
struct Font::Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

Font::Font() : face_(std::make_unique<Face>()) {}
// Defined here, where Face is complete, because the unique_ptr has to be able to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::unique_ptr<Font> font(new Font());
  font->face_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const unsigned char* data = font->face_->data.data();
  if (font->face_->data.empty()) return nullptr;
  // Index 0 takes the first font of a collection file, or the only one of a plain font file. A
  // negative offset means the bytes are no font stb_truetype knows.
  const int offset = stbtt_GetFontOffsetForIndex(data, 0);
  if (offset < 0 || stbtt_InitFont(&font->face_->info, data, offset) == 0) return nullptr;
  return font;
}

int Font::Width(const std::string& text, float pixelHeight) const {
  const float scale = stbtt_ScaleForPixelHeight(&face_->info, pixelHeight);
  int advance = 0;
  for (int cp : CodePoints(text)) {
    int a = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face_->info, cp, &a, &bearing);
    advance += a;
  }
  // The advances are summed in font units and scaled once, then rounded up. No kerning is added,
  // and Draw adds none either, so measured and drawn text agree.
  return static_cast<int>(std::ceil(advance * scale));
}

void Font::Draw(Image& image, int x, int y, const std::string& text, float pixelHeight, Rgb colour,
                bool vertical) const {
  const stbtt_fontinfo& info = face_->info;
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // `y` is the top of the text, while glyph boxes are measured from the baseline, so the scaled
  // ascent is the distance between them.
  const int baseline = static_cast<int>(std::lround(ascent * scale));
  const int width = Width(text, pixelHeight);
  const int height = static_cast<int>(std::ceil(pixelHeight));
  // The text's coverage, laid out horizontally, then put in place (turned when vertical).
  std::vector<float> coverage(static_cast<size_t>(width + 2) * static_cast<size_t>(height + 2), 0.0f);
  // The buffer has two spare columns and rows for glyph edges that reach past the measured size;
  // what goes further is dropped in the loop.
  const auto stride = static_cast<size_t>(width + 2);
  float pen = 0;
  for (int cp : CodePoints(text)) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      std::vector<unsigned char> glyph(static_cast<size_t>(w) * static_cast<size_t>(h));
      stbtt_MakeCodepointBitmap(&info, glyph.data(), w, h, w, scale, scale, cp);
      for (int gy = 0; gy < h; ++gy) {
        for (int gx = 0; gx < w; ++gx) {
          const int px = static_cast<int>(pen) + x0 + gx;
          const int py = baseline + y0 + gy;
          if (px < 0 || py < 0 || px >= width + 2 || py >= height + 2) continue;
          float& c = coverage[static_cast<size_t>(py) * stride + static_cast<size_t>(px)];
          // Neighbouring glyphs can overlap, so their coverage is added up and capped at full
          // instead of one replacing the other.
          c = std::min(1.0f,
                       c + glyph[static_cast<size_t>(gy) * static_cast<size_t>(w) + static_cast<size_t>(gx)] / 255.0f);
        }
      }
    }
    pen += advance * scale;
  }
  for (int py = 0; py < height + 2; ++py) {
    for (int px = 0; px < width + 2; ++px) {
      const float c = coverage[static_cast<size_t>(py) * stride + static_cast<size_t>(px)];
      if (c <= 0) continue;
      if (vertical) {
        // Turns the text a quarter turn so that it reads upwards: with a width of 100, column 0
        // lands at y + 100 and column 100 at y. The rows of the text run to the right from x.
        image.Blend(x + py, y + width - px, colour, c);
      } else {
        image.Blend(x + px, y + py, colour, c);
      }
    }
  }
}

std::array<double, 2> Frame::ToPixel(double x, double y) const {
  // An axis without a range puts everything at its origin instead of dividing by zero. Values
  // beyond the maximum are not clamped and land outside the frame.
  const double px = left + (right - left) * (xMax > 0 ? x / xMax : 0);
  // Pixel rows count downwards, so y is taken off the bottom edge.
  const double py = bottom - (bottom - top) * (yMax > 0 ? y / yMax : 0);
  return {px, py};
}

double NiceStep(double maxValue, int ticks) {
  // Written as a negated comparison so that NaN also ends up here.
  if (!(maxValue > 0) || ticks < 1) return 1;
  const double raw = maxValue / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    // Takes the first of 1, 2, 5 or 10 times the power of ten that covers the raw step. For 47
    // over 8 ticks raw is 5.875 and the power 1, so the step is 10. The small tolerance stops
    // rounding noise from pushing an exact step up to the next one.
    if (raw <= m * power * (1 + 1e-9)) return m * power;
  }
  return 10 * power;
}

double NiceEnd(double maxValue, double step) {
  if (!(maxValue > 0) || !(step > 0)) return step > 0 ? step : 1;
  // Rounds up to a whole number of steps: 47 with step 10 ends at 50. Taking off 1e-9 keeps an
  // exact 30 at 30 rather than letting noise add a step.
  return std::ceil(maxValue / step - 1e-9) * step;
}

Frame Layout(const Figure& figure) {
  Frame f;
  // These margins leave room for the text that Render places at fixed offsets from the frame, such
  // as the x label 42 pixels below the bottom, so the two must be changed together.
  f.left = 120;
  f.top = 70;
  f.right = figure.width - 40;
  f.bottom = figure.height - 80;
  const double xHigh = figure.xMax > 0 ? figure.xMax : Highest(figure, 0);
  const double yHigh = figure.yMax > 0 ? figure.yMax : Highest(figure, 1);
  f.xStep = NiceStep(xHigh, 8);
  f.yStep = NiceStep(yHigh, 6);
  // A maximum set by the figure is used as it is and may fall between ticks; one taken from the
  // data is rounded up to a tick.
  f.xMax = figure.xMax > 0 ? figure.xMax : NiceEnd(xHigh, f.xStep);
  f.yMax = figure.yMax > 0 ? figure.yMax : NiceEnd(yHigh, f.yStep);
  return f;
}

std::string TickLabel(double value) {
  const double a = std::fabs(value);
  const auto trimmed = [](double v, const char* unit) {
    std::string s = fmt::format("{:.2f}", v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // Stripping zeros stops at the point, which goes next: "2.00" becomes "2." and then "2", while
    // "100.00" keeps the zeros of 100. So 1500 reads "1.5k".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s + unit;
  };
  if (a >= 1e6) return trimmed(value / 1e6, "M");
  if (a >= 1e3) return trimmed(value / 1e3, "k");
  return trimmed(value, "");
}

Image Render(const Figure& figure, const Font* font) {
  Image image(figure.width, figure.height, kBackground);
  const Frame f = Layout(figure);
  // Grid and ticks.
  for (double x = 0; x <= f.xMax * (1 + 1e-9); x += f.xStep) {
    const int px = static_cast<int>(std::lround(f.ToPixel(x, 0)[0]));
    Rect(image, px, f.top, px, f.bottom, kGrid);
    Rect(image, px, f.bottom, px, f.bottom + 6, kInk);
    if (font != nullptr) {
      const std::string label = TickLabel(x);
      font->Draw(image, px - font->Width(label, kTickSize) / 2, f.bottom + 10, label, kTickSize, kInk);
    }
  }
  // The tolerance lets the last line at yMax be drawn even when repeated adding has drifted
  // slightly above it.
  for (double y = 0; y <= f.yMax * (1 + 1e-9); y += f.yStep) {
    const int py = static_cast<int>(std::lround(f.ToPixel(0, y)[1]));
    Rect(image, f.left, py, f.right, py, kGrid);
    Rect(image, f.left - 6, py, f.left, py, kInk);
    if (font != nullptr) {
      const std::string label = TickLabel(y);
      // Subtracting the text's width aligns the labels on the right, so they end 12 pixels left of
      // the axis, clear of the 6 pixel tick.
      font->Draw(image, f.left - 12 - font->Width(label, kTickSize), py - static_cast<int>(kTickSize / 2), label,
                 kTickSize, kInk);
    }
  }
  // Axes.
  Rect(image, f.left - 1, f.top, f.left, f.bottom + 1, kInk);
  Rect(image, f.left - 1, f.bottom, f.right, f.bottom + 1, kInk);
  // The lines.
  for (const Series& s : figure.series) {
    // Adding 1 to i, rather than taking 1 from the unsigned size, keeps an empty series from
    // looping.
    for (size_t i = 0; i + 1 < s.points.size(); ++i) {
      Line(image, f.ToPixel(s.points[i][0], s.points[i][1]), f.ToPixel(s.points[i + 1][0], s.points[i + 1][1]),
           kLineRadius, s.colour);
    }
    // A single sample has no segment to draw, so it gets a dot of twice the line's radius to stay
    // visible.
    if (s.points.size() == 1) {
      const auto at = f.ToPixel(s.points[0][0], s.points[0][1]);
      Disc(image, at[0], at[1], kLineRadius * 2, s.colour);
    }
  }
  if (font == nullptr) return image;
  // Title, axis labels, legend.
  font->Draw(image, (figure.width - font->Width(figure.title, kTitleSize)) / 2, 18, figure.title, kTitleSize, kInk);
  font->Draw(image, (f.left + f.right - font->Width(figure.xLabel, kLabelSize)) / 2, f.bottom + 42, figure.xLabel,
             kLabelSize, kInk);
  // Turned text runs along y, so its width is what centres it between the frame's top and bottom.
  font->Draw(image, 14, (f.top + f.bottom - font->Width(figure.yLabel, kLabelSize)) / 2, figure.yLabel, kLabelSize,
             kInk, true);
  int widest = 0;
  for (const Series& s : figure.series) widest = std::max(widest, font->Width(s.name, kLabelSize));
  const int rowHeight = 30;
  const int boxLeft = f.left + 16, boxTop = f.top + 12;
  // The 70 pixels are 10 before the sample line, 40 for the line, 10 up to the name and 10 after
  // it.
  const int boxRight = boxLeft + 70 + widest,
            boxBottom = boxTop + 10 + rowHeight * static_cast<int>(figure.series.size());
  if (!figure.series.empty()) {
    // Filled after the series are drawn, so that lines passing beneath the legend don't run
    // through its names.
    Rect(image, boxLeft, boxTop, boxRight, boxBottom, kBackground);
    Rect(image, boxLeft, boxTop, boxRight, boxTop, kInk);
    Rect(image, boxLeft, boxBottom, boxRight, boxBottom, kInk);
    Rect(image, boxLeft, boxTop, boxLeft, boxBottom, kInk);
    Rect(image, boxRight, boxTop, boxRight, boxBottom, kInk);
  }
  for (size_t i = 0; i < figure.series.size(); ++i) {
    const int y = boxTop + 8 + rowHeight * static_cast<int>(i);
    Line(image, {boxLeft + 10.0, y + rowHeight / 2.0 - 2}, {boxLeft + 50.0, y + rowHeight / 2.0 - 2},
         kLineRadius * 1.5f, figure.series[i].colour);
    font->Draw(image, boxLeft + 60, y + 2, figure.series[i].name, kLabelSize, kInk);
  }
  return image;
}

}  // namespace dy::chart
