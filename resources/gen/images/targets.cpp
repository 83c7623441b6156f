// Field-target faceplates: flat blue silhouettes on a transparent ground, each with
// a white kill-zone circle. The Visualisation panel centres the picture on the
// point of impact, so every kill zone sits at the centre of its picture: a centred
// hit shows on the white circle.
#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "raster.h"

namespace {

const Colour PlateBlue = Rgb(22, 82, 196);
const Colour KillZone = Rgb(255, 255, 255);

// The silhouette less the cut (a see-through notch that separates parts), then the
// kill zone of radius r at the picture's centre.
RgbaImage Faceplate(int w, int h, const Path& silhouette, double r, const Path& cut = {}) {
  Canvas c = MakeCanvas(w, h);
  FillPath(c, silhouette, PlateBlue);
  if (!cut.empty()) ErasePath(c, cut);
  FillPath(c, Path{CircleContour(Pt{w / 2.0, h / 2.0}, r)}, KillZone);
  return ToImage(c);
}

Path Outline(const std::vector<Pt>& points, double tension = 0.5) {
  return Path{SmoothClosed(points, tension)};
}

}  // namespace

// A brown rat side-on, facing left, its long tail curled round under it.
Path RatBody() {
  return Outline({{4, 146},   {22, 132},  {44, 116},  {60, 102},  {62, 88},   {62, 68},   {76, 56},
                    {94, 60},   {100, 80},   {110, 76},  {136, 54},  {166, 44},  {196, 48},  {222, 66},
                    {238, 96},  {242, 130}, {236, 160}, {226, 178}, {232, 190}, {234, 200}, {222, 204},
                    {196, 204}, {184, 192}, {160, 186}, {126, 188}, {104, 192}, {98, 202},  {76, 204},
                    {70, 198},  {80, 190},  {78, 176},  {54, 166},  {30, 160},  {12, 154}});
}

std::vector<Pt> RatTailLine() {
  return SmoothOpen({{212, 146}, {236, 164}, {250, 186}, {252, 208}, {236, 218}, {200, 219}, {150, 218},
                     {100, 220}, {56, 218}});
}

Contour RatEar() { return EllipseContour(Pt{80, 64}, 14.0, 17.0, -15.0); }

RgbaImage DrawRatTarget() {
  Path p = RatBody();
  p.push_back(Positive(RatEar()));
  p.push_back(TaperedStroke(RatTailLine(), 16.0, 3.0));
  return Faceplate(266, 226, p, 27.0);
}

// A rabbit sitting up, side-on, facing left, both ears raised.
Path RabbitBody() {
  return Outline({{30, 168},  {40, 146},  {58, 126},  {74, 114},  {76, 80},   {80, 40},   {92, 8},
                    {104, 8},   {110, 40},  {110, 84},  {114, 104}, {124, 62},  {142, 22},  {156, 20},
                    {160, 40},  {150, 80},  {138, 112}, {150, 128}, {162, 152}, {186, 188}, {208, 234},
                    {218, 280}, {214, 312}, {198, 330}, {150, 334}, {90, 334},  {40, 334},  {28, 326},
                    {42, 318},  {78, 314},  {68, 300},  {60, 286},  {70, 272},  {76, 244}, {70, 212},
                    {58, 192},  {40, 182}});
}

RgbaImage DrawRabbitTarget() {
  Path p = RabbitBody();
  p.push_back(Positive(CircleContour(Pt{212, 298}, 9.0)));  // the scut
  return Faceplate(226, 338, p, 24.0);
}

// A squirrel sitting up, side-on, facing left, the bushy tail curled up its back.
Path SquirrelBody() {
  Path p = Outline({{8, 112},   {18, 94},   {34, 82},   {42, 64},   {50, 56},   {56, 64},   {58, 80},
                    {80, 88},   {104, 100}, {124, 134}, {132, 190}, {126, 236}, {118, 254}, {96, 258},
                    {60, 258},  {32, 258},  {28, 250},  {46, 242},  {52, 226},  {48, 198},  {40, 184},
                    {26, 178},  {24, 168},  {36, 164},  {38, 150},  {28, 134},  {14, 124}});
  p.push_back(EllipseContour(Pt{118, 172}, 16.0, 44.0));  // where the tail meets the back
  return p;
}

std::vector<Pt> SquirrelTailLine() {
  return SmoothOpen({{110, 246}, {138, 224}, {150, 180}, {142, 130}, {128, 86},
                                           {132, 48},  {150, 26},  {164, 28},  {168, 44}});
}

double SquirrelTailWidth(double t) { return 20.0 + 44.0 * std::sin(3.14159 * std::min(1.0, t * 1.25)) + 12.0 * t; }

RgbaImage DrawSquirrelTarget() {
  const Path plume = BlobStroke(SquirrelTailLine(), SquirrelTailWidth);
  // a notch between the back of the head and the tail keeps the plume apart
  const Path notch{TaperedStroke(SmoothOpen({{98, 40}, {104, 76}, {116, 106}}), 11.0, 1.5)};
  return Faceplate(190, 262, Join(SquirrelBody(), plume), 20.0, notch);
}

// A rook standing, side-on, facing left: long stout beak, rounded crown, shaggy
// thighs, and the long body and tail slanting down behind to the ground.
RgbaImage DrawRookTarget() {
  Path p = Outline({{2, 70},    {28, 54},   {44, 38},   {64, 30},   {84, 34},   {96, 50},   {104, 72},
                    {126, 100}, {152, 134}, {172, 172}, {186, 216}, {192, 254}, {182, 262}, {166, 242},
                    {146, 214}, {128, 204}, {120, 214}, {112, 230}, {96, 234},  {86, 222},  {76, 200},
                    {66, 170},  {62, 136},  {58, 106},  {44, 88},   {22, 80}});
  // thin legs and spread toes
  const Path legs = Join(StrokePath({{96, 226}, {93, 252}, {92, 276}}, 6.0), StrokePath({{108, 226}, {110, 276}}, 6.0));
  const Path toes = Join(Join(StrokePath({{92, 276}, {70, 282}}, 5.0), StrokePath({{92, 276}, {104, 283}}, 4.0)),
                         Join(StrokePath({{110, 276}, {96, 283}}, 4.0), StrokePath({{110, 276}, {132, 282}}, 5.0)));
  p = Join(p, Join(legs, toes));
  return Faceplate(194, 290, p, 21.0);
}

// A magpie perched, side-on, facing left, its long tail out behind.
RgbaImage DrawMagpieTarget() {
  Path p = Outline({{4, 62},    {24, 52},   {40, 38},   {60, 34},   {78, 42},   {90, 60},   {112, 76},
                    {160, 86},  {196, 102}, {222, 122}, {270, 150}, {296, 170}, {292, 186}, {258, 180},
                    {212, 164}, {184, 170}, {156, 184}, {132, 196}, {108, 196}, {86, 180},  {68, 156},
                    {58, 124},  {52, 100},  {42, 80},   {24, 70}});
  const Path legs = Join(StrokePath({{112, 192}, {108, 236}}, 5.0), StrokePath({{128, 192}, {132, 236}}, 5.0));
  const Path toes = Join(Join(StrokePath({{108, 236}, {90, 241}}, 4.0), StrokePath({{108, 236}, {118, 241}}, 3.5)),
                         Join(StrokePath({{132, 236}, {120, 241}}, 3.5), StrokePath({{132, 236}, {150, 241}}, 4.0)));
  p = Join(p, Join(legs, toes));
  return Faceplate(298, 246, p, 22.0);
}
