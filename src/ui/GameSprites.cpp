/*
 * Paints small bitmaps in code from distance functions and registers them as named sprites. A
 * shape maps a canvas point, with y upward, to a distance that is negative inside; min joins
 * shapes, max with a negated shape cuts one out of another, and adding or subtracting a constant
 * shrinks or grows one. A painter function stacks its fills from back to front, typically shadow,
 * edge and gradient face, then hands the canvas to Add, which moves the finished sprite into the
 * registry. AddTo is the only way in and runs the painters in turn; they share no state but that
 * registry.
 */
#include "ui/GameSprites.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteArt.h"

namespace dy {
namespace {

using glm::vec2;
using glm::vec4;
using S = VectorPainter::Shape;

// With the default two pixels per unit, Button's 96 x 100 canvas measures 48 x 50 units. A border
// gives the margins that keep their size when the sprite is stretched; at zero there are none.
void Add(SpriteRegistry& r, const std::string& name, const VectorPainter& p, vec4 border = vec4(0.0f),
         float ppu = 2.0f) {
  Sprite s;
  s.name = name;
  s.bitmap = std::make_shared<Bitmap>(p.ToBitmap());
  s.border = border;
  s.pixelsPerUnit = ppu;
  r.Add(std::move(s));
}

// A soft shadow under a shape: the shape shifted down and blurred.
void Shadow(VectorPainter& p, const S& s, vec2 offset, float blur, float alpha) {
  // Moving a shape by offset means sampling it at q - offset. The lambda holds s and offset by
  // reference, so it is valid only during this Fill call.
  p.Fill([&](vec2 q) { return s(q - offset); }, vec4(0.05f, 0.08f, 0.18f, alpha), blur);
}

void Button(SpriteRegistry& r, const std::string& name, unsigned top, unsigned bottom, unsigned lip) {
  const int w = 96, h = 100;
  // The body spans y 8 to 96 and the face y 18 to 96, so they meet at the top and a 10 px strip of
  // the lip colour shows below the face. The face's gradient uses the same 18 and 96; move them
  // together.
  VectorPainter p(w, h);
  const float radius = 30.0f;
  const S body = [=](vec2 q) { return shape::RoundRect(q, {48, 52}, {44, 44}, radius); };
  const S face = [=](vec2 q) { return shape::RoundRect(q, {48, 57}, {44, 39}, radius - 2); };
  Shadow(p, body, {0, -3}, 5.0f, 0.35f);
  p.Fill(body, Rgb(lip));
  p.Fill(face, VerticalGradient(18, Rgb(bottom), 96, Rgb(top)));
  // The gloss on the upper half.
  p.Fill([=](vec2 q) { return shape::RoundRect(q, {48, 78}, {36, 12}, 12); }, vec4(1, 1, 1, 0.22f), 3.0f);
  p.Fill(
      [=](vec2 q) {
        // abs(d) - 1 is negative within 1 px of the edge on either side, which turns the filled
        // face into a 2 px outline.
        return std::abs(shape::RoundRect(q, {48, 57}, {44, 39}, radius - 2)) - 1.0f;
      },
      vec4(1, 1, 1, 0.25f));
  // These margins leave a middle of 16 x 12 px to stretch, clear of the 30 px corners and the lip.
  Add(r, name, p, {40, 44, 40, 44});
}

void Panels(SpriteRegistry& r) {
  {
    VectorPainter p(8, 8);
    // A constant negative distance puts every pixel well inside the shape, so the whole canvas is
    // filled with no soft edge.
    p.Fill([](vec2) { return -10.0f; }, vec4(1.0f));
    Add(r, "White", p, vec4(0.0f), 1.0f);
  }
  {
    VectorPainter p(64, 64);
    p.Fill([](vec2 q) { return shape::RoundRect(q, {32, 32}, {32, 32}, 24); }, vec4(1.0f));
    Add(r, "RoundRect", p, {28, 28, 28, 28});
  }
  {
    VectorPainter p(64, 64);
    p.Fill([](vec2 q) { return shape::Circle(q, {32, 32}, 31); }, vec4(1.0f));
    Add(r, "Circle", p);
  }
  {
    const int n = 144;
    VectorPainter p(n, n);
    const S panel = [](vec2 q) { return shape::RoundRect(q, {72, 74}, {64, 64}, 40); };
    Shadow(p, panel, {0, -6}, 10.0f, 0.45f);
    p.Fill(panel, Rgb(0x9FB3D9));
    p.Fill(
        [](vec2 q) {
          return shape::RoundRect(q, {72, 76}, {60, 60}, 36);
        },
        VerticalGradient(16, Rgb(0xE4ECF8), 136, Rgb(0xFFFFFF)));
    Add(r, "Panel", p, {56, 56, 56, 56});
  }
  {
    const int n = 112;
    VectorPainter p(n, n);
    const S row = [](vec2 q) { return shape::RoundRect(q, {56, 58}, {50, 50}, 30); };
    Shadow(p, row, {0, -4}, 6.0f, 0.3f);
    p.Fill(row, Rgb(0xB7C6DE));
    p.Fill(
        [](vec2 q) {
          return shape::RoundRect(q, {56, 61}, {50, 47}, 28);
        },
        VerticalGradient(14, Rgb(0xEAF1FB), 108, Rgb(0xFFFFFF)));
    Add(r, "RowBg", p, {40, 44, 40, 40});
  }
  {
    VectorPainter p(64, 36);
    p.Fill([](vec2 q) { return shape::RoundRect(q, {32, 18}, {31, 17}, 17); }, Rgb(0x172238, 0.85f));
    p.Fill([](vec2 q) { return std::abs(shape::RoundRect(q, {32, 18}, {31, 17}, 17)) - 1.0f; }, Rgb(0x000000, 0.35f));
    Add(r, "ProgressBg", p, {18, 17, 18, 17});
  }
  {
    VectorPainter p(64, 36);
    // The canvas matches ProgressBg and the bar is inset 3 px all round (half size 28 x 14 against
    // 31 x 17), so a fill laid over the track leaves its edge visible.
    const S bar = [](vec2 q) { return shape::RoundRect(q, {32, 18}, {28, 14}, 14); };
    p.Fill(bar, VerticalGradient(4, Rgb(0x2FA84F), 32, Rgb(0x8CF06B)));
    p.Fill([](vec2 q) { return shape::RoundRect(q, {32, 24}, {22, 4}, 4); }, vec4(1, 1, 1, 0.35f), 2.0f);
    Add(r, "ProgressFill", p, {18, 17, 18, 17});
  }
  {
    const int n = 128;
    VectorPainter p(n, n);
    p.Fill([](vec2) { return -10.0f; },
           [](vec2 q) {
             const float d = glm::length(q - vec2(64, 64)) / 64.0f;
             // Alpha falls from 1 at the centre to 0 at 64 px; halfway out it is 0.5 to the power
             // 2.2, about 0.22. The corners lie farther out, where 1 - d is negative, and pow of a
             // negative base with this exponent is not a number, hence the clamp.
             const float a = std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), 2.2f);
             return vec4(1, 1, 1, a);
           });
    Add(r, "Glow", p);
  }
}

void Coin(SpriteRegistry& r) {
  const int n = 128;
  VectorPainter p(n, n);
  const vec2 c(64, 65);
  Shadow(
      p, [=](vec2 q) { return shape::Circle(q, c, 58); }, {0, -3}, 4.0f, 0.35f);
  p.Fill([=](vec2 q) { return shape::Circle(q, c, 58); }, Rgb(0xB86E0A));
  // Rim and face meet at the top: 65 + 58 and 68 + 55 are both 123. At the bottom they end at y 7
  // and 13, so 6 px of dark rim show there and the coin looks thick.
  p.Fill([=](vec2 q) { return shape::Circle(q, c + vec2(0, 3), 55); },
         VerticalGradient(10, Rgb(0xF39C12), 120, Rgb(0xFFD54A)));
  p.Fill([=](vec2 q) { return shape::Circle(q, c + vec2(0, 3), 43); },
         VerticalGradient(22, Rgb(0xFFC21F), 110, Rgb(0xE08A00)));
  p.Fill([=](vec2 q) { return std::abs(shape::Circle(q, c + vec2(0, 3), 43)) - 1.5f; }, Rgb(0xFFF3B0, 0.9f));
  // A star pressed into the face.
  std::vector<vec2> star;
  // Ten points, 36 degrees apart from straight up, alternate between radius 28 and 12, which gives
  // five tips; the first is at (64, 95).
  for (int i = 0; i < 10; ++i) {
    const float a = 1.5707963f + static_cast<float>(i) * 0.6283185f;
    const float rad = i % 2 == 0 ? 28.0f : 12.0f;
    star.push_back(c + vec2(0, 2) + vec2(std::cos(a), std::sin(a)) * rad);
  }
  // The dark copy sits 2 px lower and must be painted first, so that the bright star covers all
  // but a thin edge of it.
  p.Fill([&](vec2 q) { return shape::Polygon(q - vec2(0, -2), star); }, Rgb(0xA65F00, 0.6f));
  p.Fill([&](vec2 q) { return shape::Polygon(q, star); }, VerticalGradient(36, Rgb(0xFFE88A), 96, Rgb(0xFFFFFF)));
  // Shine.
  p.Fill([=](vec2 q) { return shape::Segment(q, c + vec2(-30, 22), c + vec2(-18, 38), 5); }, vec4(1, 1, 1, 0.7f), 2.0f);
  Add(r, "Coin", p);
}

void Diamond(SpriteRegistry& r) {
  const int n = 128;
  VectorPainter p(n, n);
  const std::vector<vec2> outline = {{10, 78}, {36, 108}, {92, 108}, {118, 78}, {64, 14}};
  Shadow(
      p, [&](vec2 q) { return shape::Polygon(q, outline); }, {0, -3}, 4.0f, 0.35f);
  p.Fill([&](vec2 q) { return shape::Polygon(q, outline) - 3.0f; }, Rgb(0x1A4F9C));
  p.Fill([&](vec2 q) { return shape::Polygon(q, outline); }, Rgb(0x38B6FF));
  // Facets.
  p.Fill([](vec2 q) { return shape::Polygon(q, {{10, 78}, {36, 108}, {48, 78}}); }, Rgb(0x8FE3FF));
  // The facets together cover the whole outline. A corner they share, such as (48, 78), has to
  // move in each facet that uses it, or the flat blue beneath shows through.
  p.Fill([](vec2 q) { return shape::Polygon(q, {{36, 108}, {92, 108}, {80, 78}, {48, 78}}); }, Rgb(0xC9F3FF));
  p.Fill([](vec2 q) { return shape::Polygon(q, {{92, 108}, {118, 78}, {80, 78}}); }, Rgb(0x5CCBFF));
  p.Fill([](vec2 q) { return shape::Polygon(q, {{10, 78}, {48, 78}, {64, 14}}); }, Rgb(0x2E9BEA));
  p.Fill([](vec2 q) { return shape::Polygon(q, {{48, 78}, {80, 78}, {64, 14}}); }, Rgb(0x4FC3FF));
  p.Fill([](vec2 q) { return shape::Polygon(q, {{80, 78}, {118, 78}, {64, 14}}); }, Rgb(0x1E7FD6));
  // Sparkle.
  p.Fill(
      [](vec2 q) {
        return std::min(shape::Segment(q, {30, 92}, {30, 104}, 1.6f), shape::Segment(q, {24, 98}, {36, 98}, 1.6f));
      },
      vec4(1.0f), 1.5f);
  Add(r, "Diamond", p);
}

void Hand(SpriteRegistry& r) {
  const int n = 128;
  VectorPainter p(n, n);
  const S hand = [](vec2 q) {
    float d = shape::Segment(q, {50, 62}, {50, 114}, 11);          // pointing finger
    d = std::min(d, shape::RoundRect(q, {64, 44}, {28, 24}, 14));  // palm
    d = std::min(d, shape::Circle(q, {67, 66}, 10.5f));            // folded fingers
    d = std::min(d, shape::Circle(q, {83, 63}, 9.5f));
    d = std::min(d, shape::Segment(q, {40, 46}, {24, 66}, 9));  // thumb
    return d;
  };
  const S cuff = [](vec2 q) { return shape::RoundRect(q, {64, 14}, {27, 10}, 5); };
  Shadow(
      p, [&](vec2 q) { return std::min(hand(q), cuff(q)); }, {3, -4}, 5.0f, 0.4f);
  p.Fill([&](vec2 q) { return hand(q) - 4.0f; }, Rgb(0x27324A));
  p.Fill(hand, VerticalGradient(20, Rgb(0xEFE6DD), 118, Rgb(0xFFFFFF)));
  // Creases between the folded fingers and at the finger's root.
  p.Fill(
      [](vec2 q) {
        // max keeps only the overlap of the ring and the half-plane y >= 68, the palm's top edge,
        // so the crease stops where the folded finger meets the palm.
        return std::max(std::abs(shape::Circle(q, {67, 66}, 10.5f)) - 1.3f, 68.0f - q.y);
      },
      Rgb(0x27324A, 0.85f));
  p.Fill(
      [](vec2 q) {
        return std::max(std::abs(shape::Circle(q, {83, 63}, 9.5f)) - 1.3f, 65.0f - q.y);
      },
      Rgb(0x27324A, 0.85f));
  p.Fill([&](vec2 q) { return cuff(q) - 3.0f; }, Rgb(0x27324A));
  p.Fill(cuff, VerticalGradient(4, Rgb(0x2F7FE0), 24, Rgb(0x5FB2FF)));
  Add(r, "Hand", p);
}

void Badge(SpriteRegistry& r) {
  VectorPainter p(64, 64);
  // The white disc reaches 5 px beyond the red one painted over it and stays visible as a ring.
  p.Fill([](vec2 q) { return shape::Circle(q, {32, 32}, 30); }, vec4(1.0f));
  p.Fill([](vec2 q) { return shape::Circle(q, {32, 32}, 25); }, VerticalGradient(8, Rgb(0xD81B1B), 56, Rgb(0xFF5A4E)));
  p.Fill([](vec2 q) { return shape::RoundRect(q, {32, 46}, {12, 4}, 4); }, vec4(1, 1, 1, 0.35f), 2.0f);
  Add(r, "Badge", p);
}

void Switches(SpriteRegistry& r) {
  for (bool on : {true, false}) {
    VectorPainter p(120, 68);
    const S track = [](vec2 q) { return shape::RoundRect(q, {60, 34}, {56, 30}, 30); };
    p.Fill(track, on ? VerticalGradient(4, Rgb(0x2E9E48), 64, Rgb(0x6EDB5A))
                     : VerticalGradient(4, Rgb(0x7D8797), 64, Rgb(0xAEB7C4)));
    // The two knob positions mirror each other about x = 60. With radius 24 the knob stops 4 px
    // short of the track's end either way: 88 + 24 is 112 against 116.
    const vec2 knob = on ? vec2(88, 35) : vec2(32, 35);
    Shadow(
        p, [=](vec2 q) { return shape::Circle(q, knob, 24); }, {0, -2}, 4.0f, 0.35f);
    p.Fill([=](vec2 q) { return shape::Circle(q, knob, 24); }, VerticalGradient(10, Rgb(0xE6EAF0), 60, Rgb(0xFFFFFF)));
    Add(r, on ? "ToggleOn" : "ToggleOff", p);
  }
  VectorPainter box(64, 64);
  box.Fill([](vec2 q) { return shape::RoundRect(q, {32, 32}, {28, 28}, 10); }, Rgb(0x2B3B5C));
  box.Fill([](vec2 q) { return shape::RoundRect(q, {32, 33}, {24, 24}, 7); }, Rgb(0xFFFFFF));
  Add(r, "CheckBox", box);
}

// Shapes in a 96 x 96 frame, shared by the white icons and the status badges.
float HammerShape(vec2 q) {
  const float handle = shape::Segment(q, {22, 16}, {58, 58}, 6);
  const vec2 c(62, 62);
  const vec2 dir = glm::normalize(vec2(1, -1));
  // q is expressed in the head's own axes, along the (1, -1) diagonal and across it, so an upright
  // rectangle can describe a slanted head. Both axes have length one, so distances stay in pixels;
  // local (26, 0) lies about 18 px right of c and 18 px below it.
  const vec2 local(glm::dot(q - c, dir), glm::dot(q - c, vec2(-dir.y, dir.x)));
  return std::min(handle, shape::RoundRect(local, {0, 0}, {26, 11}, 4));
}

float ShipShape(vec2 q) {
  float d = shape::Polygon(q, {{48, 90}, {64, 66}, {64, 30}, {32, 30}, {32, 66}});
  d = std::min(d, shape::Polygon(q, {{32, 50}, {16, 26}, {16, 18}, {32, 30}}));
  d = std::min(d, shape::Polygon(q, {{64, 50}, {80, 26}, {80, 18}, {64, 30}}));
  d = std::min(d, shape::Polygon(q, {{38, 28}, {58, 28}, {52, 10}, {44, 10}}));
  // max with the negated circle cuts a hole of radius 7. It comes last, since a part joined
  // afterwards could fill the hole in again.
  return std::max(d, -shape::Circle(q, {48, 60}, 7));
}

float WrenchShape(vec2 q) {
  float d = shape::Segment(q, {26, 26}, {60, 60}, 7);
  d = std::min(d, shape::Circle(q, {66, 66}, 18));
  d = std::max(d, -shape::RoundRect(q, {74, 74}, {9, 9}, 2));  // the jaw's opening
  return std::min(d, shape::Circle(q, {24, 24}, 10));
}

float CollectShape(vec2 q) {
  // An arrow down into a tray.
  float d = shape::Segment(q, {48, 84}, {48, 44}, 7);
  d = std::min(d, shape::Polygon(q, {{28, 50}, {68, 50}, {48, 26}}));
  // The rounded outline becomes a 10 px wide ring, and q.y - 30 keeps only what lies below y = 30,
  // leaving a tray open at the top.
  const float tray = std::max(std::abs(shape::RoundRect(q, {48, 26}, {34, 16}, 8)) - 5.0f, q.y - 30.0f);
  return std::min(d, tray);
}

float WreckageShape(vec2 q) {
  float d = shape::Polygon(q, {{18, 30}, {40, 20}, {46, 44}, {26, 52}});
  d = std::min(d, shape::Polygon(q, {{52, 50}, {76, 40}, {82, 64}, {60, 74}}));
  d = std::min(d, shape::Polygon(q, {{50, 16}, {70, 14}, {64, 32}}));
  d = std::min(d, shape::Polygon(q, {{28, 62}, {44, 58}, {40, 80}}));
  return d - 1.5f;
}

float TimesTwoShape(vec2 q) {
  float d = std::min(shape::Segment(q, {18, 34}, {38, 58}, 5), shape::Segment(q, {18, 58}, {38, 34}, 5));
  // The "2": an upper arc, a diagonal and a base.
  const float arc = std::max(std::abs(shape::Circle(q, {62, 62}, 13)) - 5.0f, -std::max(q.y - 58.0f, q.x - 68.0f));
  // The arc is a 10 px wide ring kept where y >= 58 or x >= 68. Dropping its lower left part lets
  // the right side run into the diagonal that starts at (73, 56).
  d = std::min(d, arc);
  d = std::min(d, shape::Segment(q, {73, 56}, {50, 30}, 5));
  return std::min(d, shape::Segment(q, {50, 30}, {78, 30}, 5));
}

// White icons with a soft dark edge, to tint or to sit on coloured buttons.
void Icon(SpriteRegistry& r, const std::string& name, const S& s) {
  VectorPainter p(96, 96);
  Shadow(p, s, {0, -3}, 4.0f, 0.45f);
  p.Fill(s, VerticalGradient(8, Rgb(0xE9EEF6), 90, Rgb(0xFFFFFF)));
  Add(r, name, p);
}

void Icons(SpriteRegistry& r) {
  Icon(r, "IconClose", [](vec2 q) {
    return std::min(shape::Segment(q, {26, 26}, {70, 70}, 8), shape::Segment(q, {26, 70}, {70, 26}, 8));
  });
  Icon(r, "IconCheck", [](vec2 q) {
    return std::min(shape::Segment(q, {18, 50}, {40, 28}, 8), shape::Segment(q, {40, 28}, {78, 68}, 8));
  });
  Icon(r, "IconStar", [](vec2 q) {
    std::vector<vec2> star;
    for (int i = 0; i < 10; ++i) {
      const float a = 1.5707963f + static_cast<float>(i) * 0.6283185f;
      star.push_back(vec2(48, 46) + vec2(std::cos(a), std::sin(a)) * (i % 2 == 0 ? 40.0f : 17.0f));
    }
    return shape::Polygon(q, star) - 2.0f;
  });
  Icon(r, "IconBuild", HammerShape);
  Icon(r, "IconShip", ShipShape);
  Icon(r, "IconWrench", WrenchShape);
  Icon(r, "IconSettings", [](vec2 q) {
    const vec2 c(48, 48);
    const vec2 v = q - c;
    const float a = std::atan2(v.y, v.x);
    // cos(8a) gives eight teeth. Scaled by 3 and clamped, it rests at 1 or -1 for most of each
    // turn of the wave, so tips and gaps are flat: the radius is 38 at angle 0 and 26 at 22.5
    // degrees.
    const float teeth = std::clamp(std::cos(a * 8.0f) * 3.0f, -1.0f, 1.0f);
    const float outer = glm::length(v) - (32.0f + teeth * 6.0f);
    return std::max(outer, -shape::Circle(q, c, 12));
  });
  Icon(r, "IconMission", [](vec2 q) {
    float d = shape::RoundRect(q, {48, 44}, {28, 36}, 6);
    d = std::max(d, -shape::RoundRect(q, {48, 42}, {20, 28}, 3));
    d = std::min(d, shape::RoundRect(q, {48, 80}, {14, 7}, 4));
    // The tick lies inside the area hollowed out above, so it has to be added after that cut.
    d = std::min(d, std::min(shape::Segment(q, {36, 46}, {44, 38}, 4), shape::Segment(q, {44, 38}, {60, 56}, 4)));
    return d;
  });
  Icon(r, "IconGift", [](vec2 q) {
    float d = shape::RoundRect(q, {48, 36}, {30, 24}, 4);
    d = std::min(d, shape::RoundRect(q, {48, 64}, {36, 8}, 4));
    d = std::max(d, -shape::RoundRect(q, {48, 46}, {4, 40}, 0.5f));
    d = std::min(d, std::min(shape::Circle(q, {36, 80}, 9), shape::Circle(q, {60, 80}, 9)));
    return d;
  });
  Icon(r, "IconLock", [](vec2 q) {
    float d = shape::RoundRect(q, {48, 36}, {30, 24}, 6);
    const float shackle = std::abs(shape::RoundRect(q, {48, 62}, {18, 22}, 18)) - 6.0f;
    // 50 - y cuts the ring off below y = 50. The body reaches up to y 60, so the cut ends are
    // hidden inside it.
    d = std::min(d, std::max(shackle, -(q.y - 50.0f)));
    return std::max(d, -shape::Circle(q, {48, 38}, 6));
  });
  Icon(r, "IconSpeed", [](vec2 q) {
    const float a = std::min(shape::Segment(q, {22, 24}, {44, 48}, 7), shape::Segment(q, {44, 48}, {22, 72}, 7));
    // The same chevron as a, 28 px further right. IconDoubleSpeed repeats these four segments, so
    // a change here does not reach it.
    const float b = std::min(shape::Segment(q, {50, 24}, {72, 48}, 7), shape::Segment(q, {72, 48}, {50, 72}, 7));
    return std::min(a, b);
  });
  Icon(r, "IconCalendar", [](vec2 q) {
    float d = shape::RoundRect(q, {48, 42}, {34, 30}, 8);
    d = std::max(d, -shape::RoundRect(q, {48, 36}, {26, 18}, 3));
    d = std::min(d, std::min(shape::Segment(q, {32, 70}, {32, 82}, 5), shape::Segment(q, {64, 70}, {64, 82}, 5)));
    d = std::min(d, shape::RoundRect(q, {38, 36}, {6, 6}, 2));
    return d;
  });
}

// A round coloured badge with a white symbol, as shown over ships and on event buttons.
void Badge(SpriteRegistry& r, const std::string& name, unsigned light, unsigned dark, const S& symbol) {
  VectorPainter p(96, 96);
  const S disc = [](vec2 q) { return shape::Circle(q, {48, 49}, 44); };
  Shadow(p, disc, {0, -3}, 4.0f, 0.4f);
  p.Fill(disc, vec4(1.0f));
  p.Fill([](vec2 q) { return shape::Circle(q, {48, 49}, 39); }, VerticalGradient(10, Rgb(dark), 88, Rgb(light)));
  // The symbol at 60% size, centred.
  const S small = [symbol](vec2 q) { return symbol((q - vec2(48, 49)) / 0.6f + vec2(48, 48)) * 0.6f; };
  // Dividing by 0.6 shrinks the symbol, and multiplying the result by 0.6 brings the distance back
  // to canvas pixels, so this blur keeps its stated width. A point 30 px right of the symbol's
  // centre lands 18 px right of the disc's.
  Shadow(p, small, {0, -2}, 3.0f, 0.35f);
  p.Fill(small, vec4(1.0f));
  Add(r, name, p);
}

void Tile(SpriteRegistry& r, const std::string& name, unsigned top, unsigned bottom, unsigned rim) {
  VectorPainter p(112, 112);
  // The face runs from y 16 to 104 inside a tile from 8 to 108, so the rim shows 8 px at the
  // bottom but 4 px at the top and sides.
  const S tile = [](vec2 q) { return shape::RoundRect(q, {56, 58}, {50, 50}, 26); };
  Shadow(p, tile, {0, -4}, 6.0f, 0.35f);
  p.Fill(tile, Rgb(rim));
  p.Fill(
      [](vec2 q) {
        return shape::RoundRect(q, {56, 60}, {46, 44}, 22);
      },
      VerticalGradient(16, Rgb(bottom), 104, Rgb(top)));
  Add(r, name, p, {40, 40, 40, 40});
}

void GameSpecifics(SpriteRegistry& r) {
  // Ship status, by what the ship is doing.
  Badge(r, "StatusCollect", 0x6FD3FF, 0x1F8AE0, CollectShape);
  Badge(r, "StatusRepair", 0xFFB25A, 0xE0671F, WrenchShape);
  Badge(r, "StatusBuild", 0x8CE06B, 0x2FA845, HammerShape);
  Badge(r, "StatusSail", 0xC18BFF, 0x7A3FD6, ShipShape);
  Badge(r, "StatusWreckage", 0xB8C2D0, 0x66758A, WreckageShape);
  // Timed events.
  Badge(r, "IconDoubleSpeed", 0xFFD95A, 0xF08A12, [](vec2 q) {
    const float a = std::min(shape::Segment(q, {22, 24}, {44, 48}, 7), shape::Segment(q, {44, 48}, {22, 72}, 7));
    const float b = std::min(shape::Segment(q, {50, 24}, {72, 48}, 7), shape::Segment(q, {72, 48}, {50, 72}, 7));
    return std::min(a, b);
  });
  Badge(r, "IconDoubleReward", 0xFF8AD0, 0xD0307F, TimesTwoShape);
  // Row and slot backgrounds.
  {
    // Canvas, shapes and border match RowBg number for number and only the colours differ, so one
    // can replace the other without shifting a row's layout. Keep them in step.
    VectorPainter p(112, 112);
    const S row = [](vec2 q) { return shape::RoundRect(q, {56, 58}, {50, 50}, 30); };
    Shadow(p, row, {0, -4}, 6.0f, 0.3f);
    p.Fill(row, Rgb(0x8E98A8));
    p.Fill(
        [](vec2 q) {
          return shape::RoundRect(q, {56, 61}, {50, 47}, 28);
        },
        VerticalGradient(14, Rgb(0xC3CAD5), 108, Rgb(0xDDE2E9)));
    Add(r, "RowBgLocked", p, {40, 44, 40, 40});
  }
  Tile(r, "SlotBg", 0xF4F8FF, 0xD9E4F5, 0xA9BAD6);
  Tile(r, "SlotBgActive", 0xFFF2B0, 0xFFC93C, 0xD98E0B);
  Tile(r, "SlotBgDay7", 0xE3C8FF, 0xA66BF0, 0x6F36B8);
  // Integrity and progress fills in more colours.
  for (const auto& [name, dark, light] :
       {std::tuple{"IntegrityNormal", 0x2FA84Fu, 0x8CF06Bu}, std::tuple{"IntegrityLow", 0xC62828u, 0xFF7A6Bu},
        std::tuple{"ProgressFillYellow", 0xE08A00u, 0xFFE066u}, std::tuple{"ProgressFillBlue", 0x1B6FD6u, 0x6FD3FFu}}) {
    // Size, bar and border are those of ProgressFill, so these fit the ProgressBg track as well.
    // The tuples give dark before light, the reverse of Badge's arguments.
    VectorPainter p(64, 36);
    const S bar = [](vec2 q) { return shape::RoundRect(q, {32, 18}, {28, 14}, 14); };
    p.Fill(bar, VerticalGradient(4, Rgb(dark), 32, Rgb(light)));
    p.Fill([](vec2 q) { return shape::RoundRect(q, {32, 24}, {22, 4}, 4); }, vec4(1, 1, 1, 0.35f), 2.0f);
    Add(r, name, p, {18, 17, 18, 17});
  }
  // A speech bubble for offers floating over the station.
  {
    VectorPainter p(112, 120);
    const S bubble = [](vec2 q) {
      return std::min(shape::RoundRect(q, {56, 68}, {50, 46}, 28), shape::Polygon(q, {{44, 26}, {68, 26}, {56, 6}}));
    };
    Shadow(p, bubble, {0, -3}, 5.0f, 0.35f);
    p.Fill(bubble, Rgb(0x2B7BE8));
    // Adding 4 shrinks the shape, leaving the blue fill visible as a 4 px edge along bubble and
    // tail.
    p.Fill([&](vec2 q) { return bubble(q) + 4.0f; }, VerticalGradient(20, Rgb(0xE9F2FF), 110, Rgb(0xFFFFFF)));
    Add(r, "Bubble", p);
  }
}

}  // namespace

// Button colours go top, bottom, lip, from light to dark. The Badge call without a name picks the
// overload that paints the single sprite "Badge".
void GameSprites::AddTo(SpriteRegistry& registry) {
  Panels(registry);
  Button(registry, "ButtonGreen", 0x7BE05A, 0x2FA845, 0x1D7A33);
  Button(registry, "ButtonBlue", 0x5EC2FF, 0x2B7BE8, 0x1B4FA8);
  Button(registry, "ButtonYellow", 0xFFD95A, 0xF5A623, 0xB8740C);
  Button(registry, "ButtonRed", 0xFF7A6B, 0xE0443A, 0xA32620);
  Button(registry, "ButtonPurple", 0xC18BFF, 0x8A4DE0, 0x5F2CA8);
  Button(registry, "ButtonGray", 0xD5DCE6, 0x9AA5B5, 0x6B7585);
  Coin(registry);
  Diamond(registry);
  Hand(registry);
  Badge(registry);
  Switches(registry);
  Icons(registry);
  GameSpecifics(registry);
}

}  // namespace dy
