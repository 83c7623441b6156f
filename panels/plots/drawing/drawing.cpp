/*
 * Turns real-valued coordinates into whole pixels through one guard and hands them to the desktop
 * layer's drawing calls, then builds the shared raster helpers on those wrappers. Each Px wrapper
 * rounds all of its arguments with PixelOf before calling the platform, so one non-finite value
 * skips the call and raises the refusal counter, the only state kept here. The clipped plotting,
 * pixel reading and dotted-line routines work against the current output's DrawingWidth and
 * DrawingHeight. DrawThickLine and DrawWindClock are made from the guarded circle, line and
 * flood-fill calls.
 */
#include "panels/plots/drawing/drawing.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>

#include "platform/qt/gui.h"

namespace {

// Refusals since the last ResetNonFinitePixelCount; only Refuse increments it.
int64_t RefusedCount = 0;
bool AssertOnRefusal = true;

void Refuse() {
  ++RefusedCount;
#ifndef NDEBUG
  assert(!AssertOnRefusal && "a non-finite coordinate reached the drawing guard");
#endif
}

// All of them finite and rounded, or false (each refusal counted once).
bool Pixels(std::initializer_list<double> values, int* out) {
  // The loop does not stop at the first refusal, so every slot of out is written and every
  // non-finite value is counted: {NaN, 1, inf} writes 0, 1, 0 and counts two refusals.
  bool ok = true;
  for (double v : values) {
    if (!PixelOf(v, *out++)) ok = false;
  }
  return ok;
}

constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Black = 0x000000;
constexpr int64_t Grey = 0x808080;

}  // namespace

// ---- The pixel guard ----------------------------------------------------------

bool PixelOf(double value, int& pixel) {
  if (!std::isfinite(value)) {
    pixel = 0;
    Refuse();
    return false;
  }
  // nearbyint under the default rounding mode rounds halves to the even neighbour
  pixel = static_cast<int>(std::nearbyint(std::clamp(value, -PixelLimit, PixelLimit)));
  return true;
}

int RoundPixel(double value) {
  int pixel = 0;
  PixelOf(value, pixel);
  return pixel;
}

int64_t NonFinitePixelCount() { return RefusedCount; }
void ResetNonFinitePixelCount() { RefusedCount = 0; }
void SetNonFinitePixelAssert(bool enabled) { AssertOnRefusal = enabled; }

void PxLine(double x1, double y1, double x2, double y2, int64_t colour) {
  int p[4];
  if (Pixels({x1, y1, x2, y2}, p)) DrawLine(p[0], p[1], p[2], p[3], colour);
}

void PxBox(double x, double y, double width, double height, int64_t colour) {
  int p[4];
  // Sizes are tested after rounding, so a width of -0.4 rounds to 0 and is still drawn, while -0.6
  // gives -1 and is skipped.
  if (Pixels({x, y, width, height}, p) && p[2] >= 0 && p[3] >= 0) DrawBox(p[0], p[1], p[2], p[3], colour);
}

void PxRoundBox(double x, double y, double width, double height, double radiusX, double radiusY,
                int64_t colour) {
  int p[6];
  // Negative corner radii are not refused but held at 0.
  if (Pixels({x, y, width, height, radiusX, radiusY}, p) && p[2] >= 0 && p[3] >= 0)
    DrawRoundBox(p[0], p[1], p[2], p[3], std::max(p[4], 0), std::max(p[5], 0), colour);
}

void PxCircle(double x, double y, double radius, int64_t colour) {
  int p[3];
  if (Pixels({x, y, radius}, p) && p[2] >= 0) DrawCircle(p[0], p[1], p[2], colour);
}

void PxEllipse(double x, double y, double radiusX, double radiusY, int64_t colour) {
  int p[4];
  if (Pixels({x, y, radiusX, radiusY}, p) && p[2] >= 0 && p[3] >= 0) DrawEllipse(p[0], p[1], p[2], p[3], colour);
}

void PxPlot(double x, double y, int64_t colour) {
  int p[2];
  if (Pixels({x, y}, p)) PlotPixel(p[0], p[1], colour);
}

void PxFloodFill(double x, double y, int64_t boundary, int64_t colour) {
  int p[2];
  if (Pixels({x, y}, p)) FloodFill(p[0], p[1], boundary, colour);
}

int PxText(double x, double y, const std::string& text, int64_t colour, int64_t background) {
  int p[2];
  // On a refusal p[0] holds the rounded x, or 0 when x itself was not finite.
  if (!Pixels({x, y}, p)) return p[0];
  return DrawTextAt(p[0], p[1], text, colour, background);
}

void PxRotatedText(double x, double y, const std::string& text, double angle, int64_t colour) {
  int p[2];
  // The angle is tested here rather than through the guard, so a non-finite angle skips the call
  // without being counted.
  if (Pixels({x, y}, p) && std::isfinite(angle)) DrawRotatedText(p[0], p[1], text, angle, colour);
}

void PxImage(int64_t handle, double x, double y, double width, double height) {
  int p[4];
  // No size test here, because -1 has to pass through unchanged to mean the image's own size.
  if (Pixels({x, y, width, height}, p)) DrawImageAt(handle, p[0], p[1], p[2], p[3]);
}

void PxBlendImage(int64_t handle, double x, double y, int alpha, double width, double height) {
  int p[4];
  if (Pixels({x, y, width, height}, p)) BlendImageAt(handle, p[0], p[1], alpha, p[2], p[3]);
}

// ---- The shared raster routines -----------------------------------------------

namespace {
bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < DrawingWidth() && y < DrawingHeight(); }
}  // namespace

bool PlotIfInside(int x, int y, int64_t colour) {
  if (!Inside(x, y)) return false;
  PlotPixel(x, y, colour);
  return true;
}

// Reading white off the output makes FindDrawnColourNear treat the outside like an empty white
// background.
int64_t ReadPixelIfInside(int x, int y) { return Inside(x, y) ? ReadPixel(x, y) : White; }

bool IsInkColour(int64_t colour) {
  static constexpr int64_t Ink[] = {0x000000, 0x242424, 0x444444, 0x808080, 0xD0D0D0,
                                    0xE0E0E0, 0xFF00FF, 0xFF0000, 0x0000FF};
  return std::find(std::begin(Ink), std::end(Ink), colour) != std::end(Ink);
}

int64_t FindDrawnColourNear(int x, int y) {
  for (int i = 0; i <= 10; ++i) {
    for (int dy : {-i, i}) {
      const int64_t c = ReadPixelIfInside(x + i, y + dy);
      if (!IsInkColour(c)) return c;
    }
  }
  return White;
}

namespace {

// The first value v = start + 5k (k >= 0) that is >= low.
int FirstOnPitch(int start, int low) {
  // Example: start -7 and low 0 give steps (0 + 7 + 4) / 5 = 2 and so 3, which keeps the dots of a
  // line that begins off-screen on the same 5 px grid as the whole line. The 64-bit subtraction
  // cannot overflow for a start near INT_MIN.
  if (start >= low) return start;
  const int64_t steps = (int64_t{low} - start + 4) / 5;
  return static_cast<int>(start + 5 * steps);
}

}  // namespace

void DrawDottedLine(int x1, int y1, int x2, int y2, int64_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // only the pixels inside the output are visited; the pitch still counts from the
  // smaller end
  if (y1 == y2) {
    const int last = std::min(x2, DrawingWidth() - 1);
    // The 64-bit loop variable cannot overflow when 5 is added past last near INT_MAX;
    // PlotIfInside still drops a line lying above or below the output.
    for (int64_t x = FirstOnPitch(x1, 0); x <= last; x += 5) PlotIfInside(static_cast<int>(x), y1, colour);
  }
  if (x1 == x2) {
    const int last = std::min(y2, DrawingHeight() - 1);
    for (int64_t y = FirstOnPitch(y1, 0); y <= last; y += 5) PlotIfInside(x1, static_cast<int>(y), colour);
  }
}

namespace {

// Cuts the segment to the rectangle [lo, hi] in both axes (Liang-Barsky); false when
// nothing of it lies inside.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double loX, double loY, double hiX,
                 double hiY) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
  // Each p/q pair tests one edge: left, right, top, bottom. A zero p means the segment is parallel
  // to that edge and is rejected only if it lies outside it; otherwise t0 rises on entering edges
  // and t1 falls on leaving ones.
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double sx = x1, sy = y1;
  x1 = sx + t0 * dx;
  y1 = sy + t0 * dy;
  x2 = sx + t1 * dx;
  y2 = sy + t1 * dy;
  return true;
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void DrawThickLine(int64_t colour, double x1, double y1, double x2, double y2, double thickness) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) ||
      !std::isfinite(thickness)) {
    // A sum with any NaN or infinite term is itself non-finite, so one rounding counts a single
    // refusal for the whole call.
    RoundPixel(x1 + y1 + x2 + y2 + thickness);  // counts the refusal once
    return;
  }
  if (thickness == 1.0) {
    PxLine(x1, y1, x2, y2, colour);
    return;
  }
  // Halves round to even, so thickness 3 and thickness 5 both give radius 2.
  const int radius = RoundPixel(thickness / 2.0);
  // a segment inside the output (widened by the stamp) walks exactly as given; one
  // that reaches beyond walks only its visible part
  const double margin = std::abs(radius) + 2.0;
  const double loX = -margin, loY = -margin;
  const double hiX = DrawingWidth() - 1 + margin, hiY = DrawingHeight() - 1 + margin;
  const bool inside = std::min(x1, x2) >= loX && std::max(x1, x2) <= hiX && std::min(y1, y2) >= loY &&
                      std::max(y1, y2) <= hiY;
  // A segment whose ends both lie in the widened box is walked unchanged, so on-screen lines pick
  // up no clipping error.
  if (!inside && !ClipSegment(x1, y1, x2, y2, loX, loY, hiX, hiY)) return;
  const int dx = RoundPixel(x2 - x1), dy = RoundPixel(y2 - y1);
  const int sx = Sign(dx), sy = Sign(dy);
  const int64_t ax = std::abs(int64_t{dx}), ay = std::abs(int64_t{dy});
  const int64_t n = std::max(ax, ay);
  // An axis steps once its accumulated error passes n. For dx 3, dy 1 the five stamps land at
  // offsets (0,0), (0,0), (1,0), (2,0), (3,1) and end on the far point; with dx = dy = 0 the start
  // is stamped twice.
  int64_t ex = 0, ey = 0;
  double px = x1, py = y1;
  for (int64_t stamp = 0; stamp < n + 2; ++stamp) {
    PxCircle(px, py, radius, colour);
    ex += ax;
    ey += ay;
    if (ex > n) {
      ex -= n;
      px += sx;
    }
    if (ey > n) {
      ey -= n;
      py += sy;
    }
  }
}

void DrawWindClock(double cx, double cy, double radius, double windAngle) {
  constexpr double Pi = 3.14159265358979323846;
  // The angle is rounded to whole degrees first; adding 90 makes windAngle 0 point the arrow
  // straight down, since y grows downwards.
  const double theta = std::nearbyint(windAngle + 90.0) * Pi / 180.0;
  // The three filled circles, drawn in this order, leave a one-pixel black ring on a white disc;
  // any other order would cover the ring.
  PxCircle(cx, cy, radius + 1.0, White);
  PxCircle(cx, cy, radius, Black);
  PxCircle(cx, cy, radius - 1.0, White);
  const double r = radius - 1.0;
  for (int degrees = 0; degrees < 360; degrees += 30) {
    const double phi = degrees * Pi / 180.0;
    PxCircle(cx + r * std::cos(phi), cy + r * std::sin(phi), 1.0, Black);
  }
  PxLine(cx - r, cy, cx + r, cy, Grey);
  PxLine(cx, cy - r, cx, cy + r, Grey);
  const double s = radius - 6.0;
  const double c = std::cos(theta), sn = std::sin(theta);
  // The shaft runs from 20 px short of the tip, through the centre, to 2 px short of the opposite
  // rim.
  DrawThickLine(Black, cx + (s - 20.0) * c, cy + (s - 20.0) * sn, cx - (s - 2.0) * c, cy - (s - 2.0) * sn, 2.0);
  const double tipX = cx + s * c, tipY = cy + s * sn;
  // The head's base corners sit 8 px from the centre, one radian either side of the arrow, so the
  // head is a narrow triangle reaching from near the centre out to the tip.
  const double leftX = cx + 8.0 * std::cos(theta + 1.0), leftY = cy + 8.0 * std::sin(theta + 1.0);
  const double rightX = cx + 8.0 * std::cos(theta - 1.0), rightY = cy + 8.0 * std::sin(theta - 1.0);
  DrawThickLine(Black, tipX, tipY, leftX, leftY, 1.0);
  DrawThickLine(Black, tipX, tipY, rightX, rightY, 1.0);
  DrawThickLine(Black, leftX, leftY, rightX, rightY, 1.0);
  // The seed lies 10 px inside the tip, within the triangle outlined by the three black lines, and
  // fills it black up to those lines.
  PxFloodFill(cx + (s - 10.0) * c, cy + (s - 10.0) * sn, Black, Black);
}
