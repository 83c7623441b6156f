// The Simple Statistics picture: a scatter plot of the whole list against its mean and
// Sd with the stretch marked, a histogram of the stretch with its normal curve, and the
// statistics in words. Drawn on the current output, 720 wide; everything below y 438
// only with Details (the output is then 772 high, else 469).
#include <algorithm>
#include <cmath>

#include "data/options.h"
#include "panels/plots/drawing/drawing.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "tools/statistics/gui/statistics_panel.h"
#include "tools/statistics/texts.h"

namespace {

// The scatter plot's colours and the bands' fill colours; with STATS_Colour the Pink, Orange and
// Green bands are drawn in that order, widest first, so each narrower band covers the middle of
// the one before.
constexpr int64_t Black = 0;
constexpr int64_t White = 0xFFFFFF;
constexpr int64_t Blue = 0xFF0000;
constexpr int64_t Red = 0x0000FF;
constexpr int64_t DarkGrey = 0x444444;
constexpr int64_t Grey = 0x808080;
constexpr int64_t Pink = 0xE0E0FF;    // +-3 Sd
constexpr int64_t Orange = 0x9CDAFF;  // +-2 Sd
constexpr int64_t Green = 0xEDF7EA;   // +-1 Sd

constexpr int FontSans12 = 16;
constexpr int FontSans17 = 19;
constexpr int ImgMiniIcon = 62;

// Left is also the right margin: PW is W - 168, so with W 720 the plots span 552 pixels from x 84
// to x 636.
constexpr double Left = 84;         // plot areas' left edge
constexpr double MeanRow = 134;     // the scatter plot's mean line
// Four Sd on each side of MeanRow fill the scatter frame exactly: 134 - 4 * 16.75 = 67 and 134 +
// 67 = 201, the frame's top and bottom.
constexpr double SdPixels = 16.75;  // one whole-list Sd in the scatter plot
constexpr double BarBase = 400;
// Seven SdPixels; a bar with the largest count, or the normal curve's peak, rises from BarBase to
// y 282.75.
constexpr double TallestBar = 117.25;

// What every step of one picture shares.
struct Picture {
  const StatsDrawInput* in;
  double W, H, PW;
  // Stats.StatsDecimals, except that 0 shows as one decimal.
  int d;       // base decimals
  bool whole;  // the stretch is the whole list
  float m = 0, s = 0;  // the stretch's mean and Sd for the histogram
  int nb = 8;
  int64_t counters[StatsCounterSlots] = {};
  int64_t cmax = 0;
};

// Measured in whatever font is current, so the same call gives different heights before and after
// a font change.
double Th() { return TextHeight("0"); }

void Centred(const Picture& p, double y, const std::string& text, int64_t colour = Black) {
  PxText((p.W - TextWidth(text)) / 2, y, text, colour);
}

void Background(const Picture& p) {
  const int64_t tint = DisplayOptions.TintColour;
  if (DisplayOptions.Gradient != 0) {
    SetDrawingMode(DrawingModeGradient);
    SetFrontColour(tint);
    SetBackColour(White);
    // The gradient runs top to bottom from the tint at y 1 to white at the picture's foot.
    LinearGradient(p.W / 2, 1, p.W / 2, p.H);
    PxBox(0, 0, p.W, p.H);
  } else {
    SetDrawingMode(DrawingModeDefault);
    PxBox(0, 0, p.W, p.H, tint);
  }
  SetDrawingMode(DrawingModeOutlined);
  PxBox(0, 0, p.W, p.H, Black);
}

void BandsAndFrames(const Picture& p) {
  SetDrawingMode(DrawingModeDefault);
  if (StatsOptions.STATS_Colour != 0) {
    // With W 720 the ±3 Sd band starts at 134 - 50.25 = 83.75 and is 100.5 high.
    PxBox(Left, MeanRow - 3 * SdPixels, p.PW, 6 * SdPixels, Pink);
    PxBox(Left, MeanRow - 2 * SdPixels, p.PW, 4 * SdPixels, Orange);
    PxBox(Left, MeanRow - SdPixels, p.PW, 2 * SdPixels, Green);
  } else {
    // Without colour both plot frames are filled white, hiding the background behind the scatter
    // plot and the histogram.
    PxBox(Left, 67, p.PW, 134, White);
    PxBox(Left, 268, p.PW, 134, White);
  }
  SetDrawingMode(DrawingModeOutlined);
  PxBox(Left, 67, p.PW, 134, Black);
  PxLine(Left, MeanRow, p.W - Left, MeanRow, Black);
  PxBox(Left, 268, p.PW, 134, Black);
  if (DisplayOptions.ShowMiniIcon != 0 && ImageExists(ImgMiniIcon)) {
    SetDrawingMode(DrawingModeDefault);
    PxBlendImage(ImageHandle(ImgMiniIcon), p.W - 45, p.H - 45, 255);
  }
}

void Rotated(double x, double y, const std::string& text) {
  // Starting half the text's width lower centres the turned text on y.
  PxRotatedText(x, y + TextWidth(text) / 2.0, text, 90, Black);
}

void Captions(const Picture& p) {
  SetDrawingMode(DrawingModeTransparent);
  SetDrawingFont(FontHandle(FontSans17));
  // The closing parenthesis is part of the source so that both cases finish the title.
  const std::string source = Stats.StatsFileName.empty() ? "Editor)" : Stats.StatsFileName + ")";
  Centred(p, Th() / 2, "Simple Statistics (source : " + source);
  SetDrawingFont(FontHandle(FontSans12));
  const double th = Th();
  Centred(p, 62 - th, "Scatter Plot");
  Centred(p, 219.75, "Item Number");
  Centred(p, 263 - th, "Histogram");
  const std::string name = p.whole ? "Population Distribution" : "Sample Distribution";
  Centred(p, 438.85, name);
  Rotated(p.W - th - 6, MeanRow, name);
  Rotated(4, MeanRow, "Population Distribution");
  const std::string axis = StatsOptions.STATS_Frequency != 0 ? "Frequency (%)" : "Probability Density";
  Rotated(4, 335, axis);
  Rotated(p.W - th - 6, 335, axis);
}

void ScatterScales(const Picture& p) {
  const double th = Th();
  const StatsDrawInput& in = *p.in;
  // Nine labels per side, +4 Sd at the top down to -4 Sd; the left side uses the whole list's mean
  // and Sd, the right side the stretch's, so the same row stands for different values when a
  // stretch is chosen.
  for (int k = 4; k >= -4; --k) {
    const double y = MeanRow - k * SdPixels - th / 2;
    const std::string left = FormatReal(static_cast<float>(in.whole.StatsMean + k * in.whole.StatsSd), p.d);
    PxText(Left - TextWidth(left) - 10, y, left, p.whole ? Blue : DarkGrey);
    const std::string right = FormatReal(static_cast<float>(in.Ms + k * in.Ss), p.d);
    PxText(p.W - Left + 10, y, right, Blue);
  }
  PxLine(85, MeanRow, p.W - 86, MeanRow, Black);
  for (double k : {1.0, 2.0, 3.0, 1.5, 2.5, 3.5}) {
    for (double y : {MeanRow - k * SdPixels, MeanRow + k * SdPixels}) {
      DrawDottedLine(85, RoundPixel(y), RoundPixel(p.W - Left), RoundPixel(y), Black);
    }
  }
}

// Item i (from 1) sits at Left + i * spacing, leaving one spacing free at each end: with PW 552
// and N 5 the spacing is 92 and the items lie at x 176 to 544.
float ItemSpacing(const Picture& p) { return static_cast<float>(p.PW / static_cast<double>(p.in->N + 1)); }

void ScatterPoints(const Picture& p) {
  const StatsDrawInput& in = *p.in;
  ClipOutput(68, 68, RoundPixel(p.W - 136), 199);
  // Dots shrink to radius 1 above 150 items so dense lists stay readable.
  const double radius = in.N > 150 ? 1 : 2;
  const float xs = ItemSpacing(p);
  // Pixels per unit of the whole list, so a value one whole-list Sd above the mean lands one band
  // higher.
  const double g = SdPixels / in.whole.StatsSd;  // px per unit of the whole list
  double px = 0, py = 0;
  for (int64_t i = 0; i < in.N; ++i) {
    const double v = Stats.StatsValues[i];
    const double x = Left + static_cast<double>(i) * xs + xs;
    // STATS_FIRST and STATS_LAST count from 1 while i counts from 0.
    const bool inside = i >= StatsOptions.STATS_FIRST - 1 && i <= StatsOptions.STATS_LAST - 1;
    // a stretch value is placed by its standard score within the stretch
    const double y = inside ? MeanRow - ((v - in.Ms) / in.Ss) * SdPixels : MeanRow - (v - in.whole.StatsMean) * g;
    const int64_t colour = inside ? Blue : Grey;
    PxCircle(x, y, radius, colour);
    // A joining line takes the colour of the point it ends at, so a segment crossing into or out
    // of the stretch is coloured by its right-hand point.
    if (StatsOptions.STATS_showLines != 0 && i > 0) PxLine(x, y, px, py, colour);
    px = x;
    py = y;
  }
  UnclipOutput();
}

void ItemAxis(const Picture& p) {
  SetDrawingMode(DrawingModeTransparent);
  const float xs = ItemSpacing(p);
  // Ticks at every step up to N plus always item 1; they share ItemSpacing with ScatterPoints so
  // each tick sits over its dot.
  const int64_t step = StatsItemTickStep(p.in->N);
  const auto tick = [&](int64_t j) {
    const std::string label = FormatInteger(j);
    const double x = Left + static_cast<double>(j) * xs;
    PxText(x - TextWidth(label) / 2.0, 203, label, DarkGrey);
    DrawDottedLine(RoundPixel(x), 67, RoundPixel(x), 201, Black);
  };
  for (int64_t j = step; j <= p.in->N; j += step) tick(j);
  tick(1);
  // Red lines mark the stretch's first and last items at the same x as their dots.
  for (int64_t item : {StatsOptions.STATS_FIRST, StatsOptions.STATS_LAST}) {
    const double x = Left + static_cast<double>(item) * xs;
    PxLine(x, 68, x, 200, Red);
  }
}

void CountBins(Picture& p) {
  // Only the exact option value 16 gives 16 bins; any other value gives 8.
  p.nb = StatsOptions.STATS_NBINS == 16 ? 16 : 8;
  CountStatsBins(p.m, p.s, StatsOptions.STATS_FIRST, StatsOptions.STATS_LAST, p.nb, p.counters);
  p.cmax = 0;
  for (int r = 0; r < p.nb; ++r) p.cmax = std::max(p.cmax, p.counters[r]);
}

float BarWidth(const Picture& p) { return static_cast<float>(p.PW / p.nb); }

void HistogramBands(const Picture& p) {
  // The histogram spans m ± 4 s over pw, so one Sd is pw / 8: the ±3 Sd band runs from pw / 8 to 7
  // pw / 8.
  const double pw = static_cast<double>(BarWidth(p)) * p.nb;
  if (StatsOptions.STATS_Colour != 0) {
    SetDrawingMode(DrawingModeDefault);
    PxBox(Left + pw / 8, 269, 3 * pw / 4, 132, Pink);
    PxBox(Left + pw / 4, 269, pw / 2, 132, Orange);
    PxBox(Left + 3 * pw / 8, 269, pw / 4, 132, Green);
  }
  const int pwi = static_cast<int>(p.PW);
  // Fifteen dotted lines at sixteenths of the width, one every half Sd.
  for (int k = 1; k <= 15; ++k) {
    const int x = 84 + (k * pwi) / 16 - 1;
    DrawDottedLine(x, 269, x, 401, Black);
  }
}

// The value axis at both sides: counts with Frequency, else probability density.
void HistogramAxis(const Picture& p) {
  const bool frequency = StatsOptions.STATS_Frequency != 0;
  // The normal density at the mean is its peak, used to fit the curve and the density axis to
  // TallestBar.
  const double peak = NormalDensity(p.s, p.m, p.m);
  const StatsAxisStep step = frequency ? StatsFrequencyStep(p.cmax) : StatsDensityStep(peak);
  const double gh = frequency ? TallestBar / static_cast<double>(std::max<int64_t>(p.cmax, 1)) : TallestBar / peak;
  // When the scale is not a finite positive number no axis is drawn at all.
  if (!std::isfinite(gh) || gh <= 0) return;
  SetDrawingMode(DrawingModeTransparent);
  const double th = Th();
  float t = 0.0f;
  // Labels rise from 0 in steps until they pass the frame's top at 268; the cap of 200 lines ends
  // the loop even when a step is very small.
  for (int lines = 0; lines < 200; ++lines) {
    const double y = 402 - t * gh;
    if (y < 268) break;
    if (t > 0) DrawDottedLine(84, RoundPixel(y), RoundPixel(p.W - Left), RoundPixel(y), Black);
    const std::string label = FormatReal(t, step.decimals);
    PxText(Left - TextWidth(label) - 10, y - 2 * th / 3, label, Black);
    PxText(p.W - Left + 10, y - 2 * th / 3, label, Black);
    t = static_cast<float>(t + step.step);
  }
}

// The floor of 1 keeps the scale finite when every bin is empty.
double BarScale(const Picture& p) { return TallestBar / static_cast<double>(std::max<int64_t>(p.cmax, 1)); }

void Bars(const Picture& p) {
  const float bw = BarWidth(p);
  const double gh = BarScale(p);
  ClipOutput(85, 268, RoundPixel(p.PW - 2), 134);
  SetDrawingMode(DrawingModeDefault);
  for (int r = p.nb - 1; r >= 0; --r) {
    const int64_t c = p.counters[r];
    if (c <= 0) continue;
    const double h = static_cast<double>(c) * gh;
    // Each box starts one pixel left of its slot and is one wider, so neighbours overlap; the
    // height is at least 1 pixel and the top never lies below BarBase.
    PxBox(Left + std::trunc(r * static_cast<double>(bw)) - 1, std::min(401 - h, BarBase), static_cast<double>(bw) + 1,
          std::max(h - 1, 1.0), Blue);
  }
  for (int r = p.nb - 1; r >= 0; --r) {
    const int64_t c = p.counters[r];
    if (c <= 0) continue;
    const double x = Left + r * static_cast<double>(bw);
    // The colour already drawn near the frame's top at this x, a band or the background, redraws
    // each bar's left edge so adjacent bars stay apart.
    const int64_t colour = FindDrawnColourNear(RoundPixel(x), 273);
    PxLine(x - 1, BarBase, x - 1, 401 - static_cast<double>(c) * gh, colour);
  }
  UnclipOutput();
  SetDrawingMode(DrawingModeTransparent);
}

void HistogramLabels(const Picture& p) {
  const double th = Th();
  for (int k = -4; k <= 4; ++k) {
    const std::string value = FormatReal(static_cast<float>(p.m + k * p.s), p.d);
    // W / 2 is the histogram's middle (Left + PW / 2), and each Sd moves PW / 8 from it.
    PxText(p.W / 2 - TextWidth(value) / 2.0 + k * p.PW / 8, 406, value, Black);
    const std::string sd = k == 0 ? "Mean" : FormatReal(k, 1) + " Sd";
    PxText(p.W / 2 - TextWidth(sd) / 2.0 + k * p.PW / 8, 406 + th, sd, DarkGrey);
  }
}

// Traced from the right edge leftwards over m +- 4 s in 200 steps of s / 25; the step
// count, not the sum, ends the walk, so a tiny s beside a large m cannot stall it.
void NormalCurve(const Picture& p) {
  if (StatsOptions.STATS_Gauss == 0) return;
  const double m = p.m, s = p.s;
  // Pixels per unit: PW covers 8 s, so with PW 552 each step of s / 25 moves 2.76 pixels.
  const double q = p.PW / (8 * s);
  const double gh = TallestBar / NormalDensity(p.s, p.m, p.m);
  ClipOutput(85, 268, RoundPixel(p.PW - 2), 132);
  const auto point = [&](double t, double& x, double& y) {
    // t = m - 4 s lands at Left + PW and larger t moves left; the curve is symmetric, so its shape
    // is unchanged.
    x = Left - (t - m - 4 * s) * q;
    y = BarBase - NormalDensity(p.s, p.m, static_cast<float>(t)) * gh;
  };
  double px = 0, py = 0;
  point(m - 4 * s, px, py);
  for (int i = 0; i <= 200; ++i) {
    double x = 0, y = 0;
    point(m - 4 * s + i * (s / 25), x, y);
    // After 200 steps x is back at Left up to rounding, and the small tolerance makes that point
    // end the walk.
    if (x <= Left + 1e-9) break;
    DrawThickLine(Red, x, y, px, py, 2);
    px = x;
    py = y;
  }
  UnclipOutput();
}

void BarLabels(const Picture& p) {
  const float bw = BarWidth(p);
  const double gh = BarScale(p);
  const double th = Th();
  // The stretch's size, which StatsBarLabel can use to turn a count into a share.
  const int64_t items = StatsOptions.STATS_LAST - StatsOptions.STATS_FIRST + 1;
  for (int r = p.nb - 1; r >= 0; --r) {
    const int64_t c = p.counters[r];
    if (c <= 0) continue;
    const std::string text = StatsBarLabel(c, items, StatsOptions.STATS_Frequency != 0, p.nb);
    const double tw = TextWidth(text);
    // The bar's centre plus half the text width; subtracting the width at drawing centres the
    // label on the bar.
    const double xc = (p.PW / p.nb) * r + bw / 2.0 + tw / 2;
    const double h = static_cast<double>(c) * gh;
    // A bar shorter than one SdPixels gets its label above it on an opaque patch of the colour
    // drawn there; a taller bar gets it centred inside, in the band colour sampled near the
    // frame's top.
    if (h < SdPixels) {
      const double y = BarBase - th - h;
      const int64_t back =
          StatsOptions.STATS_Colour != 0 ? FindDrawnColourNear(RoundPixel(Left + xc), RoundPixel(y - th / 2)) : White;
      SetDrawingMode(DrawingModeDefault);
      PxText(Left + xc - tw, y, text, Blue, back);
    } else {
      SetDrawingMode(DrawingModeTransparent);
      const int64_t colour = FindDrawnColourNear(RoundPixel(Left + xc), RoundPixel(268 + th / 2));
      PxText(Left + xc - tw, 402 - (h + th) / 2, text, colour);
    }
  }
}

// ---- Texts -----------------------------------------------------------------------

void Column(const Picture& p, double align, const std::vector<StatsTextLine>& lines) {
  const double th = Th();
  for (const StatsTextLine& l : lines) {
    // The label ends at align and the value follows after a space, so the labels of a column line
    // up on their right ends.
    PxText(align - TextWidth(l.label), p.H - l.k * th, l.label + " " + l.value, Black);
  }
}

void Texts(const Picture& p) {
  SetBackColour(White);
  const double th = Th();
  // The divider lies midway between the distribution caption's lower edge and the header row.
  const int a = RoundPixel(438.85 + th);
  const int b = RoundPixel(p.H - 17.5 * th);
  PxLine(84, a + (b - a) / 2, p.W - 84, a + (b - a) / 2, Black);
  SetDrawingMode(DrawingModeTransparent);
  const StatsDrawInput& in = *p.in;
  const int e = static_cast<int>(PanelState.ExtraDecimals);
  const double headerY = p.H - 17.5 * th;
  // Two columns at 30 % and 70 % of the width for a whole list; three, at 20 %, 50 % and 80 %,
  // when a sample column goes between.
  const double xP = RoundPixel((p.whole ? 0.3 : 0.2) * p.W);
  const double xD = RoundPixel((p.whole ? 0.7 : 0.8) * p.W);
  PxText(xP - TextWidth("Population") / 2.0, headerY, "Population", Black);
  Column(p, xP, StatsColumnLines(in.whole, in.N, 1, in.N, p.d, e));
  if (!p.whole) {
    const int64_t first = StatsOptions.STATS_FIRST, last = StatsOptions.STATS_LAST;
    PxText(0.5 * p.W - TextWidth("Sample") / 2.0, headerY, "Sample", Black);
    // StatsResults holds the stretch's results here because DrawStatsPicture computed the stretch
    // before drawing the texts.
    Column(p, 0.5 * p.W, StatsColumnLines(StatsResults, last - first + 1, first, last, p.d, e));
  }
  const float M = p.whole ? in.whole.StatsMean : StatsResults.StatsMean;
  const float S = p.whole ? in.whole.StatsSd : StatsResults.StatsSd;
  const auto centred = [&](double k, const std::string& text) {
    PxText(xD - TextWidth(text) / 2.0, p.H - k * th, text, Black);
  };
  centred(17.5, std::string(p.whole ? "Population" : "Sample") + " Distribution");
  for (const StatsShareLines& l : StatsShares(M, S, StatsOptions.STATS_FIRST, StatsOptions.STATS_LAST, p.d)) {
    centred(l.rangeK, l.range);
    centred(l.countK, l.count);
  }
}

}  // namespace

void DrawStatsPicture(const StatsDrawInput& in) {
  Picture p;
  p.in = &in;
  p.W = DrawingWidth();
  p.H = DrawingHeight();
  p.PW = p.W - 168;
  // 0 stored decimals show as one.
  p.d = Stats.StatsDecimals == 0 ? 1 : static_cast<int>(Stats.StatsDecimals);
  p.whole = StatsStretchIsWhole();
  SetBackColour(White);
  SetDrawingFont(FontHandle(FontSans12));
  Background(p);
  BandsAndFrames(p);
  Captions(p);
  ScatterScales(p);
  ScatterPoints(p);
  ItemAxis(p);
  // This call comes after the scatter steps and before CountBins: every histogram step and Texts
  // read the stretch's mean and Sd from StatsResults, which keeps them afterwards.
  ComputeStretchStatistics();
  p.m = StatsResults.StatsMean;
  p.s = StatsResults.StatsSd;
  CountBins(p);
  HistogramBands(p);
  HistogramAxis(p);
  Bars(p);
  HistogramLabels(p);
  NormalCurve(p);
  BarLabels(p);
  if (StatsOptions.STATS_Details != 0) Texts(p);
}
