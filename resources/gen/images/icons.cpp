// The logo ball and the small icons of the input panel and the scope tape.
#include <cmath>

#include "pictures.h"
#include "raster.h"

namespace {

// The letters of the name, bold and geometric, in a box of cap height 46 units
// starting at (x, y); each returns the letter's outline and advances x.
constexpr double CapHeight = 46.0;
constexpr double Stem = 12.0;
constexpr double LetterGap = 6.0;

void AddT(Path& p, double& x, double y) {
  const double w = 36.0;
  p.push_back(RectContour(x, y, w, Stem));
  p.push_back(RectContour(x + (w - Stem) / 2.0, y, Stem, CapHeight));
  x += w + LetterGap;
}

void AddO(Path& p, double& x, double y) {
  const double w = 42.0;
  const Pt c{x + w / 2.0, y + CapHeight / 2.0};
  p.push_back(EllipseContour(c, w / 2.0, CapHeight / 2.0));
  p.push_back(Reversed(EllipseContour(c, w / 2.0 - Stem, CapHeight / 2.0 - Stem + 1.0)));
  x += w + LetterGap;
}

void AddL(Path& p, double& x, double y) {
  const double w = 30.0;
  p.push_back(RectContour(x, y, Stem, CapHeight));
  p.push_back(RectContour(x, y + CapHeight - Stem + 1.0, w, Stem - 1.0));
  x += w + LetterGap;
}

void AddV(Path& p, double& x, double y) {
  const double w = 40.0;
  const double foot = 7.5;
  p.push_back(Contour{{x, y},
                      {x + 13.0, y},
                      {x + w / 2.0, y + CapHeight - 17.0},
                      {x + w - 13.0, y},
                      {x + w, y},
                      {x + w / 2.0 + foot, y + CapHeight},
                      {x + w / 2.0 - foot, y + CapHeight}});
  x += w;
}

// "TOLV" in units; the whole word is 172 units wide.
Path NameOutline() {
  Path p;
  double x = 0.0;
  AddT(p, x, 0.0);
  AddO(p, x, 0.0);
  AddL(p, x, 0.0);
  AddV(p, x, 0.0);
  return p;
}

constexpr double NameWidth = 36.0 + 42.0 + 30.0 + 40.0 + 3 * LetterGap;

Canvas Icon(int w, int h) { return MakeCanvas(w, h); }

Colour IconColour(bool black) { return black ? Rgb(0, 0, 0) : Rgb(255, 255, 255); }

}  // namespace

RgbaImage DrawLogo(int size) {
  Canvas c = MakeCanvas(size, size);
  const double s = size / 192.0;  // everything is laid out for the 192-pixel logo
  const Pt centre{96.0 * s, 96.0 * s};
  const double r = 93.0 * s;
  const Path ball{CircleContour(centre, r)};
  // a soft rim first, so the white ball still stands out on a white desktop
  FillPath(c, ball, Rgb(120, 128, 140));
  FillPath(c, Path{CircleContour(centre, r - std::max(1.0, 1.6 * s))},
           RadialPaint(Pt{70.0 * s, 58.0 * s}, 150.0 * s, Rgb(255, 255, 255), Rgb(178, 186, 198)));

  ClipTo(c, Path{CircleContour(centre, r - 1.0)});
  // the trajectory: rising from the muzzle at the lower left, falling onto the target
  std::vector<Pt> arc;
  for (int i = 0; i <= 60; ++i) {
    const double t = i / 60.0;
    arc.push_back(Scaled(Pt{24.0 + 136.0 * t, 154.0 - 84.0 * t + 56.0 * t * t + 18.0 * t * t * t}, s, s));
  }
  FillPath(c, StrokePath(arc, std::max(1.2, 4.0 * s)), Rgb(200, 30, 30));
  FillPath(c, Path{CircleContour(arc.back(), std::max(1.5, 5.5 * s))}, Rgb(200, 30, 30));  // the strike
  ClearClip(c);

  // the name across the middle of the ball
  const double k = 140.0 / NameWidth * s;
  const Path name = Transform(NameOutline(), k, k, centre.x - NameWidth * k / 2.0, 66.0 * s);
  FillPath(c, Transform(name, 1.0, 1.0, 1.2 * s, 1.6 * s), Rgb(0, 0, 0, 0.25));
  FillPath(c, name, LinearPaint(Pt{0, 66.0 * s}, Rgb(40, 70, 140), Pt{0, 104.0 * s}, Rgb(12, 30, 80)));
  return ToImage(c);
}

RgbaImage DrawMenuIcon(bool black) {
  Canvas c = Icon(12, 27);
  Path lines;
  for (int i = 0; i < 6; ++i) lines.push_back(RectContour(2.0, 2.0 + 4.0 * i, 8.0, 2.0));
  FillPath(c, lines, IconColour(black));
  return ToImage(c);
}

RgbaImage DrawPlusIcon(bool black) {
  Canvas c = Icon(12, 12);
  FillPath(c, Path{RectContour(1.0, 5.0, 10.0, 2.0), RectContour(5.0, 1.0, 2.0, 10.0)}, IconColour(black));
  return ToImage(c);
}

RgbaImage DrawMinusIcon(bool black) {
  Canvas c = Icon(12, 12);
  FillPath(c, Path{RectContour(1.0, 5.0, 10.0, 2.0)}, IconColour(black));
  return ToImage(c);
}

namespace {

// One half of the scissors, blades to the right: the upper finger ring, its shank
// down to the pivot and the blade that goes on from there to the lower right.
void DrawScissorHalf(Canvas& c, bool lower) {
  const auto at = [lower](double x, double y) { return Pt{x, lower ? 50.0 - y : y}; };
  const Pt ring = at(10.5, 13.0);
  const Pt pivot = at(27.0, 25.0);
  // the blade: broad at the pivot, a straight cutting edge, a fine tip
  Contour blade{at(22.0, 20.5), at(27.5, 21.5), at(48.5, 39.5), at(47.0, 40.5), at(24.5, 29.0)};
  Path bladePath{blade};
  FillPath(c, bladePath, Rgb(60, 64, 70));
  Contour inner{at(24.0, 22.2), at(27.6, 23.0), at(46.5, 38.8), at(25.2, 27.2)};
  FillPath(c, Path{inner}, LinearPaint(at(30, 24), Rgb(215, 220, 228), at(34, 34), Rgb(140, 146, 156)));
  // shank and ring
  FillPath(c, Path{TaperedStroke({at(15.5, 18.0), at(21.0, 21.5), pivot}, 5.0, 4.0)}, Rgb(25, 25, 28));
  Path ringPath{CircleContour(ring, 8.5), Reversed(CircleContour(ring, 5.2))};
  FillPath(c, ringPath, Rgb(25, 25, 28));
  (void)pivot;
}

}  // namespace

RgbaImage DrawScissors(bool bladesRight) {
  Canvas c = Icon(50, 50);
  DrawScissorHalf(c, true);
  DrawScissorHalf(c, false);
  FillPath(c, Path{CircleContour(Pt{27.0, 25.0}, 2.6)}, Rgb(25, 25, 28));
  FillPath(c, Path{CircleContour(Pt{27.0, 25.0}, 1.2)}, Rgb(190, 195, 200));
  RgbaImage img = ToImage(c);
  if (bladesRight) return img;
  RgbaImage flipped = img;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      for (int k = 0; k < 4; ++k)
        flipped.pixels[static_cast<size_t>((y * img.width + x) * 4 + k)] =
            img.pixels[static_cast<size_t>((y * img.width + (img.width - 1 - x)) * 4 + k)];
  return flipped;
}
