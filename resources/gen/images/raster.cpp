/*
 * A small software rasteriser for the generated pictures. Shapes are built as contours of points
 * (ellipses, rectangles, Catmull-Rom curves, strokes) and grouped into paths. FillPath first turns
 * a path into a coverage mask, sampling 16 scanlines per pixel row, then blends a flat or gradient
 * paint through that mask into a canvas that holds premultiplied colour as doubles. The clip is
 * state kept on the canvas: after ClipTo, every fill is weighted by it until ClearClip. ToImage
 * converts the canvas to 8-bit straight-alpha RGBA at the end.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double Pi = 3.14159265358979323846;
// Each pixel row is sampled at y = row + (s + 0.5) / 16, and each sample adds 1/16 of coverage, so
// vertical anti-aliasing comes in steps of 1/16.
constexpr int SubRows = 16;

// One non-horizontal side of a contour, kept in its drawn direction; dir is +1 when y increases
// along it and -1 otherwise, and it is summed into the winding count.
struct Edge {
  double x0, y0, x1, y1;
  int dir;
};

double Clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }

// Shoelace formula. With y pointing down, a positive result means clockwise on screen;
// RectContour(0, 0, 1, 1) sums 0 + 1 + 1 + 0 = 2 and so gives +1.
double SignedArea(const Contour& c) {
  double a = 0.0;
  for (size_t i = 0; i < c.size(); ++i) {
    const Pt& p = c[i];
    const Pt& q = c[(i + 1) % c.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2.0;
}


// Adds coverage for the span [a, b) to the per-pixel accumulator, with exact fractional ends. For
// example, a = 2.25, b = 4.5 and weight 1/16 give pixel 2 0.75/16, pixel 3 1/16 and pixel 4
// 0.5/16.
void AddSpan(std::vector<double>& acc, double a, double b, double weight) {
  const double w = static_cast<double>(acc.size());
  a = std::max(a, 0.0);
  b = std::min(b, w);
  if (b <= a) return;
  const int ia = static_cast<int>(std::floor(a));
  const int ib = static_cast<int>(std::floor(b));
  if (ia == ib) {
    acc[static_cast<size_t>(ia)] += (b - a) * weight;
    return;
  }
  acc[static_cast<size_t>(ia)] += (ia + 1 - a) * weight;
  for (int i = ia + 1; i < ib; ++i) acc[static_cast<size_t>(i)] += weight;
  // When b is exactly the canvas width, ib equals the size and the trailing part is zero, so the
  // write is skipped.
  if (ib < static_cast<int>(acc.size())) acc[static_cast<size_t>(ib)] += (b - ib) * weight;
}

// Linear paint projects the point onto p0→p1 and clamps t, so colours beyond either end stay flat;
// p0 (0,0) to p1 (0,100) gives t = 0.25 at y = 25. A zero-length axis gives c0.
Colour PaintAt(const PaintStyle& p, double x, double y) {
  switch (p.kind) {
    case PaintKind::Flat:
      return p.c0;
    case PaintKind::Linear: {
      const double dx = p.p1.x - p.p0.x;
      const double dy = p.p1.y - p.p0.y;
      const double len2 = dx * dx + dy * dy;
      const double t = len2 > 0.0 ? ((x - p.p0.x) * dx + (y - p.p0.y) * dy) / len2 : 0.0;
      return Mix(p.c0, p.c1, Clamp01(t));
    }
    case PaintKind::Radial: {
      const double dx = x - p.p0.x;
      // Dividing the y distance by squash stretches the gradient vertically; with squash 2 it
      // reaches c1 at twice the radius above or below the centre.
      const double dy = (y - p.p0.y) / p.squash;
      return Mix(p.c0, p.c1, Clamp01(std::sqrt(dx * dx + dy * dy) / p.radius));
    }
  }
  // Reached only when kind holds none of the three cases.
  return p.c0;
}

// One vertex per 0.75 pixel of curve length, clamped to 16..4096; a circle of radius 10 (length
// 62.8) gets ceil(83.8) = 84 points.
int Segments(double length) {
  return std::clamp(static_cast<int>(std::ceil(length / 0.75)), 16, 4096);
}

}  // namespace

Colour Rgb(int r, int g, int b, double a) { return Colour{r / 255.0, g / 255.0, b / 255.0, a}; }

// t is not clamped here; PaintAt clamps it before calling.
Colour Mix(const Colour& c0, const Colour& c1, double t) {
  return Colour{c0.r + (c1.r - c0.r) * t, c0.g + (c1.g - c0.g) * t, c0.b + (c1.b - c0.b) * t,
                c0.a + (c1.a - c0.a) * t};
}

PaintStyle FlatPaint(const Colour& c) {
  PaintStyle p;
  p.c0 = c;
  return p;
}

PaintStyle LinearPaint(Pt p0, const Colour& c0, Pt p1, const Colour& c1) {
  PaintStyle p;
  p.kind = PaintKind::Linear;
  p.p0 = p0;
  p.p1 = p1;
  p.c0 = c0;
  p.c1 = c1;
  return p;
}

PaintStyle RadialPaint(Pt centre, double radius, const Colour& inner, const Colour& outer, double squash) {
  PaintStyle p;
  p.kind = PaintKind::Radial;
  p.p0 = centre;
  p.radius = radius;
  p.c0 = inner;
  p.c1 = outer;
  p.squash = squash;
  return p;
}

// Four doubles per pixel, with the fill colour premultiplied by its alpha, so a fully transparent
// fill leaves every channel at zero.
Canvas MakeCanvas(int width, int height, const Colour& fill) {
  Canvas c;
  c.width = width;
  c.height = height;
  c.px.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < c.px.size(); i += 4) {
    c.px[i] = fill.r * fill.a;
    c.px[i + 1] = fill.g * fill.a;
    c.px[i + 2] = fill.b * fill.a;
    c.px[i + 3] = fill.a;
  }
  return c;
}

// Builds a mask over the path's bounding box, limited to the canvas, with values stored row by row
// at width x1 - x0. The +1 on x1 and y1 takes in the pixel that holds the maximum. If no edge has
// height, it returns before setting any bounds.
Mask PathCoverage(const Canvas& canvas, const Path& path, bool evenOdd) {
  Mask m;
  std::vector<Edge> edges;
  double ymin = 1e300, ymax = -1e300, xmin = 1e300, xmax = -1e300;
  for (const Contour& c : path) {
    for (size_t i = 0; i < c.size(); ++i) {
      const Pt& a = c[i];
      const Pt& b = c[(i + 1) % c.size()];
      xmin = std::min(xmin, a.x);
      xmax = std::max(xmax, a.x);
      // Horizontal edges never cross a scanline and are dropped, although their x still widens the
      // box.
      if (a.y == b.y) continue;
      edges.push_back(Edge{a.x, a.y, b.x, b.y, b.y > a.y ? 1 : -1});
      ymin = std::min({ymin, a.y, b.y});
      ymax = std::max({ymax, a.y, b.y});
    }
  }
  if (edges.empty()) return m;
  m.x0 = std::clamp(static_cast<int>(std::floor(xmin)), 0, canvas.width);
  m.x1 = std::clamp(static_cast<int>(std::ceil(xmax)) + 1, 0, canvas.width);
  m.y0 = std::clamp(static_cast<int>(std::floor(ymin)), 0, canvas.height);
  m.y1 = std::clamp(static_cast<int>(std::ceil(ymax)) + 1, 0, canvas.height);
  const int w = m.x1 - m.x0;
  const int h = m.y1 - m.y0;
  if (w <= 0 || h <= 0) return m;
  m.v.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0);

  // edges sorted by their top; the active list holds those the sub-row may cross
  std::stable_sort(edges.begin(), edges.end(),
                   [](const Edge& a, const Edge& b) { return std::min(a.y0, a.y1) < std::min(b.y0, b.y1); });
  // Edges are sorted by their top, so next walks through them once and each edge joins the active
  // list only once.
  size_t next = 0;
  std::vector<const Edge*> active;
  std::vector<double> acc(static_cast<size_t>(canvas.width));
  std::vector<std::pair<double, int>> cross;
  for (int row = m.y0; row < m.y1; ++row) {
    std::fill(acc.begin(), acc.end(), 0.0);
    for (int s = 0; s < SubRows; ++s) {
      const double ys = row + (s + 0.5) / SubRows;
      while (next < edges.size() && std::min(edges[next].y0, edges[next].y1) <= ys) active.push_back(&edges[next++]);
      // An edge covers the half-open range [top, bottom), so a vertex shared by an upper and a
      // lower edge is counted only once.
      std::erase_if(active, [ys](const Edge* e) { return std::max(e->y0, e->y1) <= ys; });
      cross.clear();
      // The crossing x is found by linear interpolation; y1 never equals y0 because horizontal
      // edges were dropped.
      for (const Edge* e : active) {
        if (ys < std::min(e->y0, e->y1)) continue;
        cross.emplace_back(e->x0 + (ys - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir);
      }
      std::sort(cross.begin(), cross.end());
      int winding = 0;
      double start = 0.0;
      // Crossings are walked left to right; a span opens where the fill rule turns on and closes
      // where it turns off. For a ring drawn as a circle plus its Reversed inner circle, the
      // nonzero count goes 1, 0, 1, 0, which leaves the hole empty.
      for (const auto& [x, dir] : cross) {
        const bool before = evenOdd ? (winding & 1) != 0 : winding != 0;
        winding += dir;
        const bool after = evenOdd ? (winding & 1) != 0 : winding != 0;
        if (!before && after) start = x;
        if (before && !after) AddSpan(acc, start, x, 1.0 / SubRows);
      }
    }
    // The sum of the 16 sub-row contributions is capped at 1 to form the pixel's coverage.
    for (int x = m.x0; x < m.x1; ++x)
      m.v[static_cast<size_t>((row - m.y0) * w + (x - m.x0))] = std::min(1.0, acc[static_cast<size_t>(x)]);
  }
  return m;
}

void PaintCoverage(Canvas& canvas, const Mask& mask, const PaintStyle& paint) {
  const int w = mask.x1 - mask.x0;
  for (int y = mask.y0; y < mask.y1; ++y) {
    for (int x = mask.x0; x < mask.x1; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x);
      double c = mask.v[static_cast<size_t>((y - mask.y0) * w + (x - mask.x0))];
      if (!canvas.clip.empty()) c *= canvas.clip[at];
      if (c <= 0.0) continue;
      // The paint is sampled at the pixel centre.
      const Colour col = PaintAt(paint, x + 0.5, y + 0.5);
      const double a = Clamp01(col.a) * c;
      double* p = &canvas.px[at * 4];
      p[0] = col.r * a + p[0] * (1.0 - a);
      p[1] = col.g * a + p[1] * (1.0 - a);
      p[2] = col.b * a + p[2] * (1.0 - a);
      p[3] = a + p[3] * (1.0 - a);
    }
  }
}

void FillPath(Canvas& canvas, const Path& path, const PaintStyle& paint, bool evenOdd) {
  PaintCoverage(canvas, PathCoverage(canvas, path, evenOdd), paint);
}

void FillPath(Canvas& canvas, const Path& path, const Colour& colour, bool evenOdd) {
  FillPath(canvas, path, FlatPaint(colour), evenOdd);
}

// Replaces any earlier clip rather than intersecting with it; pixels outside the path's box clip
// to 0.
void ClipTo(Canvas& canvas, const Path& path, bool evenOdd) {
  canvas.clip.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height), 0.0);
  const Mask m = PathCoverage(canvas, path, evenOdd);
  const int w = m.x1 - m.x0;
  for (int y = m.y0; y < m.y1; ++y)
    for (int x = m.x0; x < m.x1; ++x)
      canvas.clip[static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)] =
          m.v[static_cast<size_t>((y - m.y0) * w + (x - m.x0))];
}

// An empty clip makes PaintCoverage skip the clip factor.
void ClearClip(Canvas& canvas) { canvas.clip.clear(); }

// Scales all four premultiplied channels by 1 − coverage and ignores the clip, which cuts
// transparent holes.
void ErasePath(Canvas& canvas, const Path& path, bool evenOdd) {
  const Mask m = PathCoverage(canvas, path, evenOdd);
  const int w = m.x1 - m.x0;
  for (int y = m.y0; y < m.y1; ++y) {
    for (int x = m.x0; x < m.x1; ++x) {
      const double keep = 1.0 - m.v[static_cast<size_t>((y - m.y0) * w + (x - m.x0))];
      double* p = &canvas.px[(static_cast<size_t>(y) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)) * 4];
      for (int k = 0; k < 4; ++k) p[k] *= keep;
    }
  }
}

// Undoes the premultiplication by dividing colour by alpha. A pixel whose alpha rounds to 0 stays
// all zero; (0.25, 0, 0, 0.5) becomes red 128 and alpha 128.
RgbaImage ToImage(const Canvas& canvas) {
  RgbaImage img = MakeRgbaImage(canvas.width, canvas.height, 0, 0, 0, 0);
  for (size_t i = 0; i < canvas.px.size(); i += 4) {
    const double a = Clamp01(canvas.px[i + 3]);
    const long a8 = std::lround(a * 255.0);
    if (a8 == 0) continue;
    for (int k = 0; k < 3; ++k)
      img.pixels[i + static_cast<size_t>(k)] =
          static_cast<uint8_t>(std::clamp(std::lround(canvas.px[i + static_cast<size_t>(k)] / a * 255.0), 0L, 255L));
    img.pixels[i + 3] = static_cast<uint8_t>(a8);
  }
  return img;
}

Contour CircleContour(Pt centre, double radius) { return EllipseContour(centre, radius, radius); }

// Points run with increasing angle, which is clockwise on screen with y pointing down, so an
// unrotated ellipse has positive SignedArea.
Contour EllipseContour(Pt centre, double rx, double ry, double rotationDeg) {
  const int n = Segments(2.0 * Pi * std::max(rx, ry));
  const double ca = std::cos(rotationDeg * Pi / 180.0);
  const double sa = std::sin(rotationDeg * Pi / 180.0);
  Contour c;
  c.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * Pi * i / n;
    const double x = rx * std::cos(t);
    const double y = ry * std::sin(t);
    c.push_back(Pt{centre.x + x * ca - y * sa, centre.y + x * sa + y * ca});
  }
  return c;
}

Contour RectContour(double x, double y, double w, double h) {
  return Contour{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// Gives every contour the same orientation, so that overlapping pieces add up under the nonzero
// rule instead of cancelling.
Contour Positive(Contour c) {
  if (SignedArea(c) < 0.0) std::reverse(c.begin(), c.end());
  return c;
}

Contour Reversed(Contour c) {
  std::reverse(c.begin(), c.end());
  return c;
}

// Samples about one point per 1.5 pixels of control-polygon length, clamped to 2..256. It starts
// at i = 1, so p0 is not appended and chained segments share ends without repeating them.
void AppendCubic(Contour& out, Pt p0, Pt p1, Pt p2, Pt p3) {
  const double len = std::hypot(p1.x - p0.x, p1.y - p0.y) + std::hypot(p2.x - p1.x, p2.y - p1.y) +
                     std::hypot(p3.x - p2.x, p3.y - p2.y);
  const int n = std::clamp(static_cast<int>(std::ceil(len / 1.5)), 2, 256);
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    const double u = 1.0 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    out.push_back(Pt{b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x, b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
  }
}

namespace {

// Catmull-Rom segment from points[i] to points[i + 1] as a cubic.
void AppendCatmull(Contour& out, Pt prev, Pt a, Pt b, Pt next, double tension) {
  // The control points lie along the neighbour-to-neighbour chords scaled by tension / 3; tension
  // 1.5 gives c1 = a + (b − prev) / 2.
  const double k = tension / 1.5;
  const Pt c1{a.x + (b.x - prev.x) * k / 2.0, a.y + (b.y - prev.y) * k / 2.0};
  const Pt c2{b.x - (next.x - a.x) * k / 2.0, b.y - (next.y - a.y) * k / 2.0};
  AppendCubic(out, a, c1, c2, b);
}

}  // namespace

Contour SmoothClosed(const std::vector<Pt>& p, double tension) {
  Contour out;
  const size_t n = p.size();
  // Fewer than three points are returned as they are, not smoothed and not made Positive.
  if (n < 3) return Contour(p.begin(), p.end());
  // Indices wrap, so the last segment ends on p[0] and closes the contour without a duplicate
  // point.
  for (size_t i = 0; i < n; ++i)
    AppendCatmull(out, p[(i + n - 1) % n], p[i], p[(i + 1) % n], p[(i + 2) % n], tension);
  return Positive(out);
}

std::vector<Pt> SmoothOpen(const std::vector<Pt>& p, double tension) {
  std::vector<Pt> out;
  const size_t n = p.size();
  if (n < 3) return p;
  out.push_back(p[0]);
  for (size_t i = 0; i + 1 < n; ++i) {
    // At each end the missing neighbour is replaced by the end point itself.
    const Pt prev = i == 0 ? p[0] : p[i - 1];
    const Pt next = i + 2 < n ? p[i + 2] : p[n - 1];
    AppendCatmull(out, prev, p[i], p[i + 1], next, tension);
  }
  return out;
}

// The union of a disc at every vertex and a rectangle over every segment, all Positive so that
// nonzero filling merges them into round joins and caps. A zero-length segment gets only its disc.
Path StrokePath(const std::vector<Pt>& line, double width) {
  Path path;
  const double h = width / 2.0;
  for (size_t i = 0; i < line.size(); ++i) {
    path.push_back(Positive(CircleContour(line[i], h)));
    if (i + 1 == line.size()) break;
    const Pt a = line[i];
    const Pt b = line[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len <= 0.0) continue;
    const double nx = -(b.y - a.y) / len * h;
    const double ny = (b.x - a.x) / len * h;
    path.push_back(Positive(Contour{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
  }
  return path;
}

// Offsets both sides of the line by a half-width that changes linearly with arc length from w0 to
// w1. The direction at each point comes from its neighbours. Fewer than two points give an empty
// contour.
Contour TaperedStroke(const std::vector<Pt>& line, double w0, double w1) {
  const size_t n = line.size();
  if (n < 2) return {};
  std::vector<double> along(n, 0.0);
  for (size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  // A zero total length keeps every width at w0 and avoids dividing by zero.
  const double total = along[n - 1] > 0.0 ? along[n - 1] : 1.0;
  std::vector<Pt> left, right;
  for (size_t i = 0; i < n; ++i) {
    const Pt a = line[i == 0 ? 0 : i - 1];
    const Pt b = line[i + 1 < n ? i + 1 : n - 1];
    double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len > 0.0) {
      dx /= len;
      dy /= len;
    }
    const double h = (w0 + (w1 - w0) * along[i] / total) / 2.0;
    left.push_back(Pt{line[i].x - dy * h, line[i].y + dx * h});
    right.push_back(Pt{line[i].x + dy * h, line[i].y - dx * h});
  }
  Contour c;
  // rounded start: half a circle from the right side round the back to the left side
  const Pt s = line[0];
  // The start cap has 13 points that include both of its ends; the end cap uses k = 1..11 only,
  // because left[n-1] and right[n-1] already supply its ends.
  const double sa = std::atan2(right[0].y - s.y, right[0].x - s.x);
  for (int k = 0; k <= 12; ++k) {
    const double t = sa + Pi * k / 12.0;
    c.push_back(Pt{s.x + std::cos(t) * w0 / 2.0, s.y + std::sin(t) * w0 / 2.0});
  }
  c.insert(c.end(), left.begin(), left.end());
  const Pt e = line[n - 1];
  const double ea = std::atan2(left[n - 1].y - e.y, left[n - 1].x - e.x);
  for (int k = 1; k < 12; ++k) {
    const double t = ea + Pi * k / 12.0;
    c.push_back(Pt{e.x + std::cos(t) * w1 / 2.0, e.y + std::sin(t) * w1 / 2.0});
  }
  c.insert(c.end(), right.rbegin(), right.rend());
  return Positive(c);
}

Path BlobStroke(const std::vector<Pt>& line, const std::function<double(double)>& width) {
  Path path;
  if (line.empty()) return path;
  double total = 0.0;
  for (size_t i = 1; i < line.size(); ++i) total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  if (total <= 0.0) return Path{Positive(CircleContour(line[0], width(0.0) / 2.0))};
  // one disc per pixel of length keeps the edge within a hundredth of a pixel
  const int n = static_cast<int>(std::ceil(total));
  size_t seg = 0;
  double segStart = 0.0;
  for (int k = 0; k <= n; ++k) {
    const double d = total * k / n;
    // Moves to the next segment while the current one ends before d, stopping at the last segment
    // so that d = total lands there with f clamped to 1.
    while (seg + 2 < line.size() &&
           segStart + std::hypot(line[seg + 1].x - line[seg].x, line[seg + 1].y - line[seg].y) < d) {
      segStart += std::hypot(line[seg + 1].x - line[seg].x, line[seg + 1].y - line[seg].y);
      ++seg;
    }
    const Pt a = line[seg];
    const Pt b = line[seg + 1 < line.size() ? seg + 1 : seg];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double f = len > 0.0 ? std::clamp((d - segStart) / len, 0.0, 1.0) : 0.0;
    const double r = width(d / total) / 2.0;
    if (r > 0.0) path.push_back(Positive(CircleContour(Pt{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f}, r)));
  }
  return path;
}

Pt Scaled(Pt p, double sx, double sy) { return Pt{p.x * sx, p.y * sy}; }

Path Transform(const Path& path, double sx, double sy, double dx, double dy) {
  Path out = path;
  for (Contour& c : out) {
    for (Pt& p : c) p = Pt{p.x * sx + dx, p.y * sy + dy};
    // A scale that flips exactly one axis reverses orientation, so the points are reversed to keep
    // Positive contours positive; MirrorX depends on this.
    if (sx * sy < 0.0) std::reverse(c.begin(), c.end());
  }
  return out;
}

// Rotation keeps signed area, so the orientation needs no correction.
Path Rotate(const Path& path, Pt centre, double degrees) {
  const double ca = std::cos(degrees * Pi / 180.0);
  const double sa = std::sin(degrees * Pi / 180.0);
  Path out = path;
  for (Contour& c : out)
    for (Pt& p : c) {
      const double x = p.x - centre.x, y = p.y - centre.y;
      p = Pt{centre.x + x * ca - y * sa, centre.y + x * sa + y * ca};
    }
  return out;
}

Path MirrorX(const Path& path, double width) { return Transform(path, -1.0, 1.0, width, 0.0); }

// Contours are only concatenated; same-orientation overlaps merge under nonzero filling.
Path Join(const Path& a, const Path& b) {
  Path out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

double NextUniform(Random& r) {
  // splitmix64
  uint64_t z = (r.state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits divided by 2^53 give a value in [0, 1).
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}
