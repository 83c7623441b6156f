// The quarry pictures of the Visualisation panel: a brown rat, a rabbit and a grey
// squirrel, drawn side-on over a soft out-of-focus ground like a photograph taken
// in the field. The bodies share their outlines with the field targets.
#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "raster.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

// Where an animal drawn in its target's pixels lands in the picture.
struct Place {
  double scale;
  double dx;
  double dy;
};

Pt At(const Place& p, Pt q) { return Pt{q.x * p.scale + p.dx, q.y * p.scale + p.dy}; }
Path At(const Place& p, const Path& path) { return Transform(path, p.scale, p.scale, p.dx, p.dy); }
std::vector<Pt> At(const Place& p, const std::vector<Pt>& line) {
  std::vector<Pt> out;
  for (const Pt& q : line) out.push_back(At(p, q));
  return out;
}

// A meadow out of focus: a green band of far grass over a nearer, browner ground,
// with blurred blades along the bottom.
void DrawGround(Canvas& c, double horizon, const Colour& far, const Colour& near, uint64_t seed) {
  const double w = c.width, h = c.height;
  FillPath(c, Path{RectContour(0, 0, w, h)}, LinearPaint(Pt{0, 0}, Rgb(168, 184, 142), Pt{0, horizon}, far));
  FillPath(c, Path{RectContour(0, horizon, w, h - horizon)}, LinearPaint(Pt{0, horizon}, far, Pt{0, h}, near));
  Random r{seed};
  // soft blotches of light and shade, like leaves far behind the focus
  for (int i = 0; i < 40; ++i) {
    const Pt centre{NextUniform(r) * w, NextUniform(r) * horizon * 1.1};
    const double rad = (0.04 + 0.08 * NextUniform(r)) * w;
    const Colour tone = NextUniform(r) < 0.5 ? Rgb(120, 140, 96, 0.25) : Rgb(205, 214, 170, 0.25);
    Colour clear = tone;
    clear.a = 0.0;
    FillPath(c, Path{CircleContour(centre, rad)}, RadialPaint(centre, rad, tone, clear));
  }
  // grass blades along the ground
  const int blades = static_cast<int>(w / 3.0);
  for (int i = 0; i < blades; ++i) {
    const double x = NextUniform(r) * w;
    const double y = horizon + (h - horizon) * (0.3 + 0.75 * NextUniform(r));
    const double len = (h - horizon) * (0.15 + 0.3 * NextUniform(r));
    const double lean = (NextUniform(r) - 0.5) * len * 0.6;
    const Colour g = Mix(Rgb(92, 120, 58, 0.8), Rgb(150, 160, 90, 0.8), NextUniform(r));
    FillPath(c, Path{TaperedStroke(SmoothOpen({{x, y}, {x + lean * 0.4, y - len * 0.5}, {x + lean, y - len}}),
                                   2.0 + 1.5 * NextUniform(r), 0.3)},
             g);
  }
}

// A soft shadow on the ground under the animal.
void DrawShadow(Canvas& c, Pt centre, double rx, double ry) {
  FillPath(c, Path{EllipseContour(centre, rx, ry)},
           RadialPaint(centre, rx, Rgb(40, 40, 20, 0.45), Rgb(40, 40, 20, 0.0), ry / rx));
}

// Short strokes of fur inside the current clip, laid backwards along the body
// (angle in degrees) in tones between two colours.
void DrawFur(Canvas& c, const Path& region, double angleDeg, double length, const Colour& a, const Colour& b,
             int count, uint64_t seed) {
  ClipTo(c, region);
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Contour& k : region)
    for (const Pt& p : k) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  Random r{seed};
  for (int i = 0; i < count; ++i) {
    const Pt s{x0 + NextUniform(r) * (x1 - x0), y0 + NextUniform(r) * (y1 - y0)};
    const double ang = (angleDeg + (NextUniform(r) - 0.5) * 30.0) * Pi / 180.0;
    const double len = length * (0.6 + 0.8 * NextUniform(r));
    const Pt e{s.x + std::cos(ang) * len, s.y + std::sin(ang) * len};
    const Pt m{(s.x + e.x) / 2.0 + std::sin(ang) * len * 0.1, (s.y + e.y) / 2.0 - std::cos(ang) * len * 0.1};
    Colour col = Mix(a, b, NextUniform(r));
    col.a = 0.35;
    FillPath(c, Path{TaperedStroke(SmoothOpen({s, m, e}), length * 0.12 + 0.8, 0.2)}, col);
  }
  ClearClip(c);
}

// A round dark eye with a catch-light.
void DrawEye(Canvas& c, Pt centre, double r) {
  FillPath(c, Path{CircleContour(centre, r * 1.25)}, Rgb(60, 44, 34, 0.8));
  FillPath(c, Path{CircleContour(centre, r)}, RadialPaint(Pt{centre.x - r * 0.3, centre.y - r * 0.3}, r * 1.2,
                                                        Rgb(60, 50, 46), Rgb(8, 6, 6)));
  FillPath(c, Path{CircleContour(Pt{centre.x - r * 0.35, centre.y - r * 0.35}, r * 0.28)}, Rgb(255, 255, 255, 0.9));
}

void DrawWhiskers(Canvas& c, Pt root, double len, const Colour& col) {
  const double angles[] = {-14.0, -4.0, 6.0, 16.0};
  for (double a : angles) {
    const double t = (180.0 + a) * Pi / 180.0;
    const Pt e{root.x + std::cos(t) * len, root.y + std::sin(t) * len};
    const Pt m{(root.x + e.x) / 2.0, (root.y + e.y) / 2.0 - len * 0.04};
    FillPath(c, Path{TaperedStroke(SmoothOpen({root, m, e}), 1.4, 0.3)}, col);
  }
}

}  // namespace

RgbaImage DrawRatPicture() {
  Canvas c = MakeCanvas(368, 214);
  DrawGround(c, 120.0, Rgb(120, 136, 88), Rgb(112, 96, 70), 71);
  const Place p{0.78, 82.0, 20.0};
  DrawShadow(c, At(p, Pt{150, 212}), 110.0, 12.0);
  // the naked, scaly tail
  const std::vector<Pt> tail = At(p, RatTailLine());
  FillPath(c, Path{TaperedStroke(tail, 12.0 * p.scale, 2.5 * p.scale)},
           LinearPaint(tail.front(), Rgb(150, 118, 108), tail.back(), Rgb(196, 160, 150)));
  const Path body = At(p, Join(RatBody(), Path{Positive(RatEar())}));
  FillPath(c, body, LinearPaint(At(p, Pt{0, 50}), Rgb(92, 72, 54), At(p, Pt{0, 210}), Rgb(168, 146, 120)));
  DrawFur(c, body, 190.0, 9.0, Rgb(60, 44, 32), Rgb(170, 146, 116), 1400, 7101);
  // ear, feet, nose
  FillPath(c, Path{EllipseContour(At(p, Pt{81, 66}), 8.5, 10.5, -15.0)}, Rgb(196, 140, 134));
  FillPath(c, Path{EllipseContour(At(p, Pt{82, 201}), 9.0, 4.0), EllipseContour(At(p, Pt{214, 201}), 10.0, 4.0)},
           Rgb(214, 170, 160));
  FillPath(c, Path{CircleContour(At(p, Pt{8, 147}), 3.5)}, Rgb(200, 120, 120));
  DrawEye(c, At(p, Pt{48, 120}), 5.0);
  DrawWhiskers(c, At(p, Pt{18, 148}), 34.0, Rgb(235, 230, 220, 0.75));
  return ToImage(c);
}

RgbaImage DrawRabbitPicture() {
  Canvas c = MakeCanvas(720, 432);
  DrawGround(c, 250.0, Rgb(118, 146, 80), Rgb(96, 116, 62), 72);
  const Place p{1.15, 230.0, 30.0};
  DrawShadow(c, At(p, Pt{130, 334}), 170.0, 16.0);
  const Path body = At(p, RabbitBody());
  FillPath(c, body, LinearPaint(At(p, Pt{200, 120}), Rgb(110, 86, 62), At(p, Pt{40, 320}), Rgb(176, 150, 118)));
  DrawFur(c, body, 120.0, 12.0, Rgb(74, 56, 40), Rgb(196, 172, 140), 4200, 7201);
  // pale belly and chest, pink inner ears, the white scut
  ClipTo(c, body);
  FillPath(c, Path{EllipseContour(At(p, Pt{72, 250}), 26.0, 70.0, 10.0)},
           RadialPaint(At(p, Pt{72, 250}), 70.0, Rgb(226, 212, 188, 0.55), Rgb(226, 212, 188, 0.0), 2.4));
  ClearClip(c);
  FillPath(c, Path{EllipseContour(At(p, Pt{96, 56}), 6.0, 40.0, 6.0)}, Rgb(206, 150, 140, 0.8));
  FillPath(c, Path{EllipseContour(At(p, Pt{142, 62}), 5.0, 34.0, 24.0)}, Rgb(150, 110, 96, 0.8));
  FillPath(c, Path{CircleContour(At(p, Pt{210, 302}), 12.0)},
           RadialPaint(At(p, Pt{206, 298}), 15.0, Rgb(252, 250, 244), Rgb(214, 206, 190)));
  // the long back line of the haunch
  FillPath(c, Path{TaperedStroke(At(p, SmoothOpen({{120, 330}, {150, 296}, {176, 250}, {186, 210}})), 3.0, 0.5)},
           Rgb(70, 52, 36, 0.5));
  FillPath(c, Path{CircleContour(At(p, Pt{36, 166}), 5.0)}, Rgb(120, 80, 76));
  DrawEye(c, At(p, Pt{84, 142}), 9.0);
  DrawWhiskers(c, At(p, Pt{40, 172}), 50.0, Rgb(240, 236, 226, 0.7));
  return ToImage(c);
}

RgbaImage DrawSquirrelPicture() {
  Canvas c = MakeCanvas(520, 392);
  DrawGround(c, 250.0, Rgb(110, 124, 76), Rgb(118, 96, 66), 73);
  const Place p{1.4, 127.0, 14.0};
  DrawShadow(c, At(p, Pt{90, 258}), 140.0, 14.0);
  // the bushy tail: a grey plume with long silvery hairs at its edge
  const std::vector<Pt> tailLine = At(p, SquirrelTailLine());
  const auto width = [&p](double t) { return SquirrelTailWidth(t) * p.scale; };
  const auto haloWidth = [&p](double t) { return (SquirrelTailWidth(t) + 6.0) * p.scale; };
  FillPath(c, BlobStroke(tailLine, haloWidth), Rgb(196, 194, 186, 0.18));
  const Path tail = BlobStroke(tailLine, width);
  FillPath(c, tail, LinearPaint(At(p, Pt{120, 40}), Rgb(150, 146, 138), At(p, Pt{180, 240}), Rgb(110, 100, 88)));
  DrawFur(c, tail, 250.0, 16.0, Rgb(80, 72, 64), Rgb(226, 222, 212), 3000, 7302);
  const Path body = At(p, SquirrelBody());
  FillPath(c, body, LinearPaint(At(p, Pt{120, 120}), Rgb(120, 116, 110), At(p, Pt{30, 240}), Rgb(170, 160, 146)));
  DrawFur(c, body, 120.0, 10.0, Rgb(86, 80, 74), Rgb(198, 186, 168), 3000, 7301);
  // a warm brown wash along the flank and the head, a white belly
  ClipTo(c, body);
  FillPath(c, Path{EllipseContour(At(p, Pt{90, 190}), 40.0, 60.0)},
           RadialPaint(At(p, Pt{90, 190}), 60.0, Rgb(150, 110, 70, 0.45), Rgb(150, 110, 70, 0.0)));
  FillPath(c, Path{EllipseContour(At(p, Pt{50, 150}), 20.0, 40.0, -20.0)},
           RadialPaint(At(p, Pt{50, 150}), 40.0, Rgb(240, 236, 226, 0.6), Rgb(240, 236, 226, 0.0), 2.0));
  ClearClip(c);
  FillPath(c, Path{EllipseContour(At(p, Pt{52, 70}), 4.0, 9.0, 20.0)}, Rgb(170, 120, 100, 0.8));
  FillPath(c, Path{CircleContour(At(p, Pt{12, 112}), 3.5)}, Rgb(70, 50, 46));
  DrawEye(c, At(p, Pt{36, 98}), 6.5);
  DrawWhiskers(c, At(p, Pt{18, 114}), 30.0, Rgb(40, 36, 32, 0.6));
  return ToImage(c);
}
