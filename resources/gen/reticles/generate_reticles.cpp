// tolv-gen-reticles: writes the 23 built-in reticles from their marks.
//
//   tolv-gen-reticles reticles.txt out-folder/
//
// For each block of reticles.txt it fills the current reticle configuration, writes
// "<name>.txt" with the program's own configuration writer and draws "<name>.png"
// from the same marks: a transparent picture with a thin black cross-hair whose
// vertical line carries the marks at row Voffset - mark x pixelsPerMoa, so picture
// and configuration agree by construction.
//
// Picture conventions: the vertical cross-hair is column width / 2 (the picture is
// centred on the scope-cap disc), the zero cross-hair is row Voffset, and everything
// is clipped to the round field of view of radius min(width, height) / 2 - 1 around
// the picture centre. Nothing is anti-aliased, so the marks are exact pixels.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/paths.h"
#include "data/reticle_config_file.h"
#include "data/reticle_library.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "platform/base/files.h"
#include "platform/base/png.h"
#include "platform/base/text.h"

namespace {

// The date the built-in texts carry; the program rewrites them with its own date.
const char* const kWrittenDate = "14/12/2026";

struct ReticleDraft {
  std::string name;
  std::string label;
  int type = 0;
  double cmag = 10.0;
  double ppm = 8.0;
  int voffset = 200;
  int logo = 200;
  int logoX = 150;
  int tight = 0;
  double scd = 2.0;
  int mdots = 10;
  int width = 400;
  int height = 400;
  std::string style;
  std::vector<double> marks;
  std::vector<int> offsets;
  std::vector<int> extra;
};

std::vector<double> Reals(const std::string& text) {
  std::vector<double> v;
  const int n = CountTextFields(text, " ");
  for (int i = 1; i <= n; ++i) {
    const std::string f = TrimSpaces(TextField(text, i, " "));
    if (!f.empty()) v.push_back(ParseReal(f));
  }
  return v;
}

std::vector<int> Integers(const std::string& text) {
  std::vector<int> v;
  for (double d : Reals(text)) v.push_back(static_cast<int>(d));
  return v;
}

void SetField(ReticleDraft& r, const std::string& key, const std::string& value) {
  if (key == "MenuLabel") r.label = value;
  else if (key == "ReticleType") r.type = static_cast<int>(ParseInteger(value));
  else if (key == "CMAG") r.cmag = ParseReal(value);
  else if (key == "pixelsPerMoa") r.ppm = ParseReal(value);
  else if (key == "Voffset") r.voffset = static_cast<int>(ParseInteger(value));
  else if (key == "SCLogoOffset") r.logo = static_cast<int>(ParseInteger(value));
  else if (key == "SCLogoXOffset") r.logoX = static_cast<int>(ParseInteger(value));
  else if (key == "Tight") r.tight = static_cast<int>(ParseInteger(value));
  else if (key == "SCD") r.scd = ParseReal(value);
  else if (key == "Mdots") r.mdots = static_cast<int>(ParseInteger(value));
  else if (key == "Width") r.width = static_cast<int>(ParseInteger(value));
  else if (key == "Height") r.height = static_cast<int>(ParseInteger(value));
  else if (key == "Style") r.style = value;
  else if (key == "Marks") r.marks = Reals(value);
  else if (key == "Offsets") r.offsets = Integers(value);
  else if (key == "Extra") r.extra = Integers(value);
  else std::fprintf(stderr, "unknown key %s in [%s]\n", key.c_str(), r.name.c_str());
}

bool ReadDrafts(const std::string& path, std::vector<ReticleDraft>& drafts) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  for (const std::string& raw : SplitLines(bytes)) {
    const std::string line = TrimSpaces(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      drafts.push_back(ReticleDraft());
      drafts.back().name = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    if (drafts.empty() || eq == std::string::npos) return false;
    SetField(drafts.back(), TrimSpaces(line.substr(0, eq)), TrimSpaces(line.substr(eq + 1)));
  }
  return true;
}

// ---- Drawing ------------------------------------------------------------------

struct Canvas {
  RgbaImage img;
  int cx = 200;      // column of the vertical cross-hair
  double fx = 200;   // centre of the field of view
  double fy = 200;
  double radius = 199;
};

bool InField(const Canvas& c, int x, int y) {
  const double dx = x + 0.5 - c.fx - 0.5;
  const double dy = y + 0.5 - c.fy - 0.5;
  return dx * dx + dy * dy <= c.radius * c.radius;
}

void Plot(Canvas& c, int x, int y) {
  if (x < 0 || y < 0 || x >= c.img.width || y >= c.img.height || !InField(c, x, y)) return;
  uint8_t* p = &c.img.pixels[(static_cast<size_t>(y) * c.img.width + x) * 4];
  p[0] = 0;
  p[1] = 0;
  p[2] = 0;
  p[3] = 255;
}

void Box(Canvas& c, int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Plot(c, x, y);
}

void Disc(Canvas& c, int x, int y, int r) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (dx * dx + dy * dy <= r * r + r) Plot(c, x + dx, y + dy);
}

void Ring(Canvas& c, int x, int y, int r) {
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int d2 = dx * dx + dy * dy;
      if (d2 <= r * r + r && d2 >= (r - 1) * (r - 1) + (r - 1)) Plot(c, x + dx, y + dy);
    }
}

// A horizontal hash across the vertical cross-hair (half its length each side).
void VerticalHash(Canvas& c, int y, int half) { Box(c, c.cx - half, y, c.cx + half, y); }
// A vertical hash across the horizontal cross-hair.
void HorizontalHash(Canvas& c, int x, int y0, int half) { Box(c, x, y0 - half, x, y0 + half); }

int MarkRow(const ReticleDraft& r, double mark) { return static_cast<int>(std::lround(r.voffset - mark * r.ppm)); }

bool IsMajor(const ReticleDraft& r, size_t i) { return i >= r.offsets.size() || r.offsets[i] == 0; }

// One vertical mark in the reticle's style.
void DrawMark(Canvas& c, const ReticleDraft& r, size_t i) {
  const int y = MarkRow(r, r.marks[i]);
  if (r.marks[i] == 0.0) return;  // the cross-hair itself
  const bool major = IsMajor(r, i);
  const std::string& s = r.style;
  if (s == "mildot-half") Disc(c, c.cx, y, major ? 3 : 2);
  else if (s == "mildot-hash") major ? Disc(c, c.cx, y, 3) : VerticalHash(c, y, 4);
  else if (s == "moa-dot") major ? Disc(c, c.cx, y, 3) : Disc(c, c.cx, y, 2);
  else if (s == "moa-hash") VerticalHash(c, y, major ? 8 : 4);
  else if (s == "moa-fine") {
    const long moa = std::lround(std::fabs(r.marks[i]));
    VerticalHash(c, y, moa % r.mdots == 0 ? 9 : (moa % (r.mdots / 2) == 0 ? 6 : 3));
  } else if (s == "bdc-circle") {
    if (r.marks[i] > 0) VerticalHash(c, y, 6);
    else Ring(c, c.cx, y, 4);
  } else if (s == "bdc-dot") major ? Disc(c, c.cx, y, 3) : VerticalHash(c, y, 5);
  else if (s == "bdc-hash") VerticalHash(c, y, major ? 10 : 5);
  // duplex: the marks are the tips of the thick posts, drawn with the posts
}

// Windage marks along the horizontal cross-hair, at the same spacing as the
// vertical ones, for Mil-dot and MoA reticles.
void DrawWindage(Canvas& c, const ReticleDraft& r) {
  if (r.type == 2 || r.marks.size() < 2) return;
  const double step = std::fabs(r.marks[0] - r.marks[1]);
  const int reach = static_cast<int>(c.radius) - 30;
  for (int k = 1;; ++k) {
    const int dx = static_cast<int>(std::lround(k * step * r.ppm));
    if (dx > reach) break;
    const bool major = (r.type == 0) ? (k % 2 == 0) : (static_cast<long>(std::lround(k * step)) % r.mdots == 0);
    for (int side : {-1, 1}) {
      const int x = c.cx + side * dx;
      if (r.type == 0 && (major || r.style == "mildot-half")) Disc(c, x, r.voffset, major ? 3 : 2);
      else HorizontalHash(c, x, r.voffset, major ? 6 : 3);
    }
  }
}

// Thick posts from the edge of the field towards the centre, stopping short of the
// outermost marks (for the duplex style their tips are the outermost marks).
void DrawPosts(Canvas& c, const ReticleDraft& r) {
  int top = r.voffset, bottom = r.voffset;
  for (double m : r.marks) {
    top = std::min(top, MarkRow(r, m));
    bottom = std::max(bottom, MarkRow(r, m));
  }
  const bool duplex = r.style == "duplex";
  const int gap = duplex ? 0 : 14;
  const int half = duplex ? 2 : 1;
  Box(c, c.cx - half, 0, c.cx + half, top - gap);
  Box(c, c.cx - half, bottom + gap, c.cx + half, c.img.height - 1);
  // Horizontal posts start where the windage marks end.
  int reach = duplex ? static_cast<int>(std::lround(std::fabs(r.marks.front()) * r.ppm)) : static_cast<int>(c.radius) - 30 + 14;
  if (r.type == 2 && !duplex) reach = 110;
  Box(c, 0, r.voffset - half, c.cx - reach, r.voffset + half);
  Box(c, c.cx + reach, r.voffset - half, c.img.width - 1, r.voffset + half);
}

RgbaImage DrawReticle(const ReticleDraft& r) {
  Canvas c;
  c.img = MakeRgbaImage(r.width, r.height, 0, 0, 0, 0);
  c.cx = r.width / 2;
  c.fx = (r.width - 1) / 2.0;
  c.fy = (r.height - 1) / 2.0;
  c.radius = std::min(r.width, r.height) / 2.0 - 1.0;
  Box(c, 0, r.voffset, r.width - 1, r.voffset);   // horizontal cross-hair
  Box(c, c.cx, 0, c.cx, r.height - 1);             // vertical cross-hair
  DrawPosts(c, r);
  DrawWindage(c, r);
  for (size_t i = 0; i < r.marks.size(); ++i) DrawMark(c, r, i);
  return c.img;
}

// ---- Configuration ----------------------------------------------------------------

bool Check(const ReticleDraft& r, int index) {
  const size_t n = r.marks.size();
  bool ok = n > 0 && n <= kReticleSlots && r.offsets.size() == n && r.extra.size() == n;
  for (double m : r.marks) {
    const int y = MarkRow(r, m);
    ok = ok && y >= 8 && y < r.height - 8;
  }
  ok = ok && r.name == BuiltInReticleName(index);
  if (!ok) std::fprintf(stderr, "reticle %d [%s] does not fit its picture or its name\n", index, r.name.c_str());
  return ok;
}

void FillConfiguration(const ReticleDraft& r, int index) {
  Reticle = MakeEmptyReticleConfig();
  Setup.ReticleType = r.type;
  Setup.CMAG = static_cast<float>(r.cmag);
  Reticle.pixelsPerMoa = static_cast<float>(r.ppm);
  Reticle.Voffset = r.voffset;
  Reticle.Hoffset = 0;
  Reticle.SCLogoOffset = r.logo;
  Reticle.SCLogoXOffset = r.logoX;
  Reticle.Tight = r.tight;
  Reticle.SCD = static_cast<float>(r.scd);
  Reticle.SCBGC = 16777215;
  Reticle.SCBGC1 = 16777215;
  Reticle.SCGradient = 0;
  Reticle.Mdots = r.mdots;
  for (size_t i = 0; i < r.marks.size(); ++i) {
    Reticle.DotArray[i] = static_cast<float>(r.marks[i]);
    Reticle.OffsetArray[i] = r.offsets[i];
    Reticle.ExtraOffsetArray[i] = r.extra[i];
  }
  ReticleLibrary.ReticleMenuLabels[index] = r.label;
  ReticleLibrary.ReticleSources[index] = "TOLV Default Reticle";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tolv-gen-reticles reticles.txt out-folder/\n");
    return 2;
  }
  std::string out = argv[2];
  if (out.empty() || out.back() != '/') out += '/';
  std::vector<ReticleDraft> drafts;
  if (!ReadDrafts(argv[1], drafts) || drafts.size() != BuiltInReticleCount) {
    std::fprintf(stderr, "%s: expected %d reticle blocks\n", argv[1], BuiltInReticleCount);
    return 1;
  }
  StoreReticleNames(nullptr, 0);
  int failures = 0;
  for (int i = 0; i < BuiltInReticleCount; ++i) {
    const ReticleDraft& r = drafts[static_cast<size_t>(i)];
    if (!Check(r, i)) {
      ++failures;
      continue;
    }
    FillConfiguration(r, i);
    const std::string text = ReticleConfigText(i, kWrittenDate);
    if (!WriteFileBytes(out + r.name + ".txt", text) || !SavePngFile(out + r.name + ".png", DrawReticle(r))) {
      std::fprintf(stderr, "cannot write %s%s\n", out.c_str(), r.name.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
