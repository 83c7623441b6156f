#include "data/setup_checksum.h"

#include <cfloat>
#include <cmath>

#include "engine/reticle_config.h"
#include "engine/state.h"

// Term kinds: R rounds the product to the nearest integer (halves to even), I takes
// an integer field times its factor, T stores the product in single precision and
// truncates it toward zero.
static double TermR(double x, double k) { return std::nearbyint(x * k); }
static double TermI(int64_t x, double k) { return static_cast<double>(x) * k; }
static double TermT(double x, double k) {
  const double p = x * k;
  if (!(std::fabs(p) <= FLT_MAX)) return p;  // beyond single precision: the sum is not finite
  return std::trunc(static_cast<double>(static_cast<float>(p)));
}

// Code point at text[i] of a UTF-8 text; a malformed byte stands for itself.
static uint32_t NextCodePoint(const std::string& text, size_t& i) {
  const auto byte = [&text](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  const int extra = b0 >= 0xF0 && b0 <= 0xF4 ? 3 : b0 >= 0xE0 && b0 <= 0xEF ? 2 : b0 >= 0xC2 && b0 <= 0xDF ? 1 : 0;
  uint32_t cp = extra == 3 ? (b0 & 0x07u) : extra == 2 ? (b0 & 0x0Fu) : extra == 1 ? (b0 & 0x1Fu) : b0;
  for (int k = 1; k <= extra; ++k) {
    if (i + static_cast<size_t>(k) >= text.size() || (byte(i + static_cast<size_t>(k)) & 0xC0u) != 0x80u) {
      ++i;
      return b0;
    }
    cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3Fu);
  }
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return b0;
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

int64_t NameCharSum(const std::string& text) {
  int64_t sum = 0;
  int64_t first = -1;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodePoint(text, i);
    // a character beyond the basic plane is two UTF-16 code units
    const uint32_t unit1 = cp >= 0x10000 ? 0xD800 + ((cp - 0x10000) >> 10) : cp;
    const uint32_t unit2 = cp >= 0x10000 ? 0xDC00 + ((cp - 0x10000) & 0x3FF) : 0;
    if (first < 0) first = unit1;
    sum += unit1 + unit2;
  }
  return first < 0 ? 0 : sum + first;
}

int32_t SetupChecksum() {
  const SetupState& s = Setup;
  const ReticleConfig& rc = Reticle;
  // in the order of addition; the factors are part of the format and must not change
  const double terms[] = {
      static_cast<double>(NameCharSum(s.projectileName)),
      TermR(s.MV, 10), TermR(s.ZR, 10), TermR(s.SH, 100), TermR(s.BC, 10000), TermR(s.MAG, 10),
      TermR(s.SMAG, 100), TermR(s.FMAG, 100), TermR(s.CMAG, 100), TermR(s.CPMOA, 1091), TermR(s.DOTS, 10),
      TermI(s.RetID, 100), TermI(s.CURVE, 1000), TermR(s.TR, 10), TermR(s.WT, 100), TermR(s.CAL, 100),
      TermI(s.ignorehw, 100), TermI(s.ignoredv, 100), TermR(s.PITCH, 10), TermR(s.Cg, 1000),
      TermI(s.ScopeMode, 100), TermR(s.SB, 10), TermR(s.BL, 11), TermI(rc.SCBGC, 1), TermI(rc.SCBGC1, 1),
      TermR(rc.SCD, 99), TermI(s.ScopeMode, 100), TermI(rc.SCGradient, 99), TermI(s.StateST_INCH, 13),
      TermT(s.ST_DIA, 59), TermT(s.ST_HEIGHT, 67), TermT(static_cast<double>(s.ST_CPR), 3),
      TermT(static_cast<double>(s.ST_TURNS), 19), TermT(static_cast<double>(s.ST_STEP), 23),
      TermI(s.StateBoldST, 29), TermI(s.StateShowZeroST, 37), TermI(s.StateShowLinesST, 41),
      TermI(s.StateShowColourST, 43), TermI(s.StateReverseST, 47), TermI(s.StateCPMOA, 53), TermI(s.Pellet, 73),
      TermI(s.Twist, 83), TermI(s.StateMonoST, 57),
  };
  static_assert(sizeof(terms) / sizeof(terms[0]) == 43, "the checksum has 43 terms");
  double sum = 0;
  for (const double t : terms) sum += t;
  if (!std::isfinite(sum)) return 0;
  // the low 32 bits of the truncated sum; fmod is exact, so this holds for any size
  double low = std::fmod(std::trunc(sum), 4294967296.0);
  if (low < 0) low += 4294967296.0;
  return static_cast<int32_t>(static_cast<uint32_t>(low));
}

void MarkSetupSaved() { Setup.SavedSetupChecksum = SetupChecksum(); }

bool SetupChanged() { return SetupChecksum() != Setup.SavedSetupChecksum; }
