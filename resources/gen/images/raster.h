// A small anti-aliased rasteriser for the built-in pictures: outlines made of
// straight edges (circles, ellipses, Bezier curves and strokes are flattened into
// them), filled with exact horizontal coverage on 16 sub-rows per pixel row, painted
// with a flat colour or a gradient onto a premultiplied RGBA canvas.
//
// Coordinates are pixels with (0, 0) at the top-left corner of the top-left pixel;
// the centre of pixel (i, j) is (i + 0.5, j + 0.5). Colours are 0..1 per channel,
// alpha not premultiplied. Everything is plain double arithmetic in a fixed order,
// so the same build always writes the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/base/png.h"

struct Pt {
  double x = 0.0;
  double y = 0.0;
};

using Contour = std::vector<Pt>;   // closed: the last point joins the first
using Path = std::vector<Contour>;  // filled together (nonzero or even-odd winding)

struct Colour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 1.0;
};

// 0..255 channels, alpha 0..1.
Colour Rgb(int r, int g, int b, double a = 1.0);
Colour Mix(const Colour& c0, const Colour& c1, double t);

enum class PaintKind { Flat, Linear, Radial };

// Flat: c0. Linear: c0 at p0 to c1 at p1, constant across. Radial: c0 at the
// centre p0 to c1 at distance radius (an ellipse when squash != 1: the vertical
// distance is divided by squash).
struct PaintStyle {
  PaintKind kind = PaintKind::Flat;
  Colour c0;
  Colour c1;
  Pt p0;
  Pt p1;
  double radius = 1.0;
  double squash = 1.0;
};

PaintStyle FlatPaint(const Colour& c);
PaintStyle LinearPaint(Pt p0, const Colour& c0, Pt p1, const Colour& c1);
PaintStyle RadialPaint(Pt centre, double radius, const Colour& inner, const Colour& outer,
                      double squash = 1.0);

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<double> px;     // premultiplied R, G, B, A per pixel, row by row
  std::vector<double> clip;   // coverage 0..1 per pixel; empty = no clip
};

Canvas MakeCanvas(int width, int height, const Colour& fill = Colour{0, 0, 0, 0});

// Coverage 0..1 of the pixels x0 <= x < x1, y0 <= y < y1 that an outline touches.
struct Mask {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  std::vector<double> v;  // (x1 - x0) * (y1 - y0), row by row
};

Mask PathCoverage(const Canvas& canvas, const Path& path, bool evenOdd = false);

// Paints through a coverage mask (times the clip, when one is set).
void PaintCoverage(Canvas& canvas, const Mask& mask, const PaintStyle& paint);
void FillPath(Canvas& canvas, const Path& path, const PaintStyle& paint, bool evenOdd = false);
void FillPath(Canvas& canvas, const Path& path, const Colour& colour, bool evenOdd = false);

// Paint restricted to the inside of path until ClearClip (clips do not nest).
void ClipTo(Canvas& canvas, const Path& path, bool evenOdd = false);
void ClearClip(Canvas& canvas);

// Makes the inside of path transparent again (a hole through everything painted).
void ErasePath(Canvas& canvas, const Path& path, bool evenOdd = false);

// Straight alpha, rounded to 8 bits.
RgbaImage ToImage(const Canvas& canvas);

// --- Geometry ----------------------------------------------------------------

Contour CircleContour(Pt centre, double radius);
// Rotation in degrees, clockwise on screen (y grows downward).
Contour EllipseContour(Pt centre, double rx, double ry, double rotationDeg = 0.0);
Contour RectContour(double x, double y, double w, double h);
Contour Reversed(Contour c);
// The contour wound the way every outline of this generator winds (positive
// shoelace area), so that pieces filled together as one path merge.
Contour Positive(Contour c);

// A cubic Bezier from p0 to p3 (p0 itself not included in the result).
void AppendCubic(Contour& out, Pt p0, Pt p1, Pt p2, Pt p3);
// A smooth closed outline through the points (Catmull-Rom, tension 0.5 = usual),
// wound positive.
Contour SmoothClosed(const std::vector<Pt>& points, double tension = 0.5);
// A smooth open curve through the points, as a polyline.
std::vector<Pt> SmoothOpen(const std::vector<Pt>& points, double tension = 0.5);

// A polyline stroked with round joins and caps, width in pixels.
Path StrokePath(const std::vector<Pt>& line, double width);
// A stroke whose width runs from w0 at the first point to w1 at the last, with a
// rounded start; for tails, whiskers and fur. Wound positive.
Contour TaperedStroke(const std::vector<Pt>& line, double w0, double w1);

// A stroke of varying width: round discs along the line, width(t) in pixels at the
// fraction t (0..1) of its length. Robust for tight curls, where offset outlines
// would cross themselves.
Path BlobStroke(const std::vector<Pt>& line, const std::function<double(double)>& width);

// Affine maps of whole outlines.
Pt Scaled(Pt p, double sx, double sy);
Path Transform(const Path& path, double sx, double sy, double dx, double dy);
Path Rotate(const Path& path, Pt centre, double degrees);
Path MirrorX(const Path& path, double width);  // x -> width - x
Path Join(const Path& a, const Path& b);

// A fixed pseudo-random sequence for textures, the same on every run.
struct Random {
  uint64_t state = 0x9E3779B97F4A7C15ull;
};
double NextUniform(Random& r);  // [0, 1)
