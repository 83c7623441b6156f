/*
 * Recomputes the derived tables in plain sequential single-precision steps from Setup, Cond and
 * the solved trajectory. It covers the stringing rows for MV and BC minus and plus their spreads,
 * the range envelope for elevations 0 to 90, the point-blank-range table, the maximum zero range,
 * and each reticle mark's near and far ranges. LiteralRecalculateAll runs these in a fixed order.
 * The PBR scan overwrites Traj.TrajPoI and then re-solves, and stringing writes the Traj string
 * arrays.
 */
#include "engine/literal/literal_recalc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/accessors.h"
#include "engine/atmosphere.h"
#include "engine/derived_tables.h"
#include "engine/drag.h"
#include "engine/recalc.h"
#include "engine/reticle_config.h"
#include "engine/state.h"
#include "engine/trajectory.h"
#include "engine/units.h"

namespace {

// Rounds to single; every intermediate passes through it, so each value is held as a stored float
// would be.
float F(double v) { return static_cast<float>(v); }

// ---- stringing ----

float WorkAt(float r) { return ValueAtRange(Traj.TrajStringWork, r); }

// Case 0, or any case with both spreads zero, copies the solved trajectory into all three rows;
// cases 1 and 2 fly the shot at v and bc from the solved launch angle and find its zeros.
void StringCase(int64_t c, float v, float bc) {
  if (c == 0 || (Cond.MVV == 0.0f && Cond.BCVAR == 0.0f)) {
    for (int row = 0; row < 3; ++row) {
      Derived.StringingTable[row][0] = Setup.MV;
      Derived.StringingTable[row][1] = Traj.NearZeroRange;
      Derived.StringingTable[row][2] = Traj.FarZeroRange;
      Derived.StringingTable[row][3] = PoIAt(Setup.TR);
      Derived.StringingTable[row][4] = F(static_cast<double>(Traj.MaxValidRange));
      Derived.StringingTable[row][5] = Traj.ApogeeRange;
      Derived.StringingTable[row][6] = Setup.BC;
    }
    for (int64_t i = 0; i <= Traj.MaxValidRange; ++i) {
      Traj.TrajStringLow[i] = Traj.TrajPoI[i];
      Traj.TrajStringHigh[i] = Traj.TrajPoI[i];
    }
    return;
  }
  if (c != 1 && c != 2) return;
  int64_t n = -1;
  float nearZ = -1, farZ = -1;
  if (v > 0.0f && bc > 0.0f && StepLength > 0.0f) {
    float theta = F(Traj.LaunchAngleMoA / 60.0 * 0.017453292519943295);
    float vx = F(v * std::cos(static_cast<double>(theta)));
    float vy = F(v * std::sin(static_cast<double>(theta)));
    float x = 0, y = 0;
    // Time to travel StepLength ft at v; it is recomputed from vx after each step, so every step
    // advances about StepLength ft.
    float dt = F(static_cast<double>(StepLength) / v);
    float a = SpeedOfSound(Cond.TMP);
    float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
    int64_t i = 0;
    for (int64_t step = 0; step < 20000000; ++step) {
      float u = F(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
      float cd = DragCoefficient(Setup.CURVE, F(static_cast<double>(u) / a));
      float k = F(static_cast<double>(cd) * u * u / bc * rho * 0.00272707695624114);
      float ax = F(-static_cast<double>(vx) * k / u);
      float ay = F(-static_cast<double>(vy) * k / u);
      float vx2 = F(vx + static_cast<double>(dt) * ax);
      float vy2 = F(vy + static_cast<double>(dt) * ay + static_cast<double>(dt) * (-32.174049377441406));
      // When x (ft) passes the next whole yard, the start-of-step height in inches less the sight
      // height is stored for yard i; for example, x = 3.2 ft passes yard 1.
      if (x / 3.0 > static_cast<double>(i)) {
        if (i == 0)
          Traj.TrajStringWork[i] = -Setup.SH;
        else
          Traj.TrajStringWork[i] = F(12.0 * y - Setup.SH);
        i = i + 1;
      }
      x = F(x + dt * (static_cast<double>(vx2) + vx) / 2.0);
      y = F(y + dt * (static_cast<double>(vy2) + vy) / 2.0);
      if (std::fabs(vy2) / 4.0 >= std::fabs(vx2) || i >= 3521 || !(vx2 > 0.0f)) break;
      dt = F(static_cast<double>(StepLength) / vx2);
      vx = vx2;
      vy = vy2;
    }
    n = i - 1;
    int64_t end = std::min(Traj.MaxValidRange, n);
    float peak = -123456;
    int64_t first = 1;
    if (F(Setup.SB / 36.0) == 0.0f) first = 2;
    // peak is the first yard whose MOA value exceeds the next yard's; if none is found, or the
    // peak is yard 0, both zeros stay at -1.
    for (int64_t m = first; m < end - 1; ++m) {
      if (PoIToMoA(F(m - 1.0), WorkAt(F(m - 1.0))) > PoIToMoA(F(m), WorkAt(F(m)))) {
        peak = F(m - 1.0);
        break;
      }
    }
    if (peak > 0) {
      nearZ = 0;
      farZ = 0;
      // Finds the first 0.05-yd interval from half the peak where the stored height turns from
      // positive to negative; farZ is set 0.025 yd before it, or stays 0 if there is none.
      for (float xs = F(peak / 2.0); xs < F(end - 1.0); xs = F(xs + 0.05)) {
        if (WorkAt(xs) > 0 && WorkAt(F(xs + 0.05)) < 0) {
          farZ = F(xs - 0.025);
          break;
        }
      }
      for (float xs = peak; xs > 0; xs = F(xs - 0.05)) {
        if (WorkAt(xs) > 0 && WorkAt(F(xs - 0.05)) < 0) {
          nearZ = F(xs + 0.025);
          break;
        }
      }
    }
    for (int64_t j = 0; j <= n; ++j) {
      if (c == 1) Traj.TrajStringLow[j] = Traj.TrajStringWork[j];
      if (c == 2) Traj.TrajStringHigh[j] = Traj.TrajStringWork[j];
    }
  }
  Derived.StringingTable[c][0] = v;
  Derived.StringingTable[c][1] = nearZ;
  Derived.StringingTable[c][2] = farZ;
  Derived.StringingTable[c][3] = c == 1 ? StringLowPoIAt(Setup.TR) : StringHighPoIAt(Setup.TR);
  Derived.StringingTable[c][4] = F(static_cast<double>(n < 0 ? 0 : n));
  Derived.StringingTable[c][5] = 0;
  Derived.StringingTable[c][6] = bc;
}

// ---- range envelope ----

void EnvelopeRow(int64_t e, float v, float bc) {
  float* row = Derived.RangeEnvelope[e];
  if (e == 0) {
    row[0] = 0;
    return;
  }
  if (!(v > 0.0f) || !(bc > 0.0f)) {
    row[0] = row[1] = row[2] = row[3] = 0;
    return;
  }
  float dt;
  // Fixed step of 1 / v s below 400 ft/s, else 2 / v s: v = 800 gives 0.0025 s.
  if (v < 400) dt = F(2.0 / (2.0 * v));
  else dt = F(2.0 / v);
  float f = F(static_cast<double>(e) * 0.017453292519943295);
  float vy = F(v * std::sin(static_cast<double>(f)));
  float vx = F(v * std::cos(static_cast<double>(f)));
  float y = 0, x = 0, yp = 0, t = 0;
  // Descent speed floor of -880 * sqrt(bc) ft/s: bc = 0.04 gives -176 ft/s.
  float vmin = F(-880.0 * std::sqrt(static_cast<double>(bc)));
  for (int64_t step = 0;; ++step) {
    float vx0 = vx, vy0 = vy;
    float u = F(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    float T = TemperatureAtHeight(y);
    float P = StationPressure(Cond.PRES, y);
    float rho = AirDensity(T, P, Cond.HUMID);
    float a = SpeedOfSound(T);
    float cd = DragCoefficient(Setup.CURVE, F(static_cast<double>(u) / a));
    float k = F(static_cast<double>(cd) * u * u / bc * rho * 0.00272707695624114);
    double dragX = 0, dragY = 0;
    if (u != 0) {
      dragX = -static_cast<double>(vx0) / u * k;
      dragY = -static_cast<double>(vy0) / u * k;
    }
    float t1 = F(dt * dragX);
    // Gravity is split by the angle f, sin f on vx and cos f on vy; at e = 90 the first step puts
    // nearly all of it on vx.
    float t2 = F(dt * (-32.174049377441406 * std::sin(static_cast<double>(f))));
    float t3 = F(dt * dragY);
    float t4 = F(dt * (-32.174049377441406 * std::cos(static_cast<double>(f))));
    vx = F(static_cast<double>(vx0) + t1 + t2);
    vy = F(static_cast<double>(vy0) + t3 + t4);
    if (vy < vmin) vy = vmin;
    if (y >= yp) {
      row[1] = F(y / 3.0);
      row[2] = F(x / 3.0);
    }
    f = F(std::atan((static_cast<double>(y) - yp) / 3.0));
    yp = y;
    x = F(x + dt * (static_cast<double>(vx) + vx0) / 2.0);
    y = F(y + dt * (static_cast<double>(vy) + vy0) / 2.0);
    // t > 0 skips the start at y = 0; row[3] takes t before this step's dt is added.
    if ((y <= 0 && t > 0) || step >= 20000000) {
      row[0] = F(x / 3.0);
      if (row[0] < 0.5f) row[0] = 0;
      if (row[2] < 0.5f) row[2] = 0;
      row[3] = t;
      return;
    }
    t = F(static_cast<double>(t) + dt);
  }
}

// ---- point-blank-range table ----

float SightAngle(float z) {
  // Returns 0 for a z not above 0; otherwise the angle, in minutes of angle, of the drop from
  // sight height to HeightAt(z) over 36 z inches.
  if (!(z > 0.0f)) return 0;
  return F(3437.746770784939 * std::atan((static_cast<double>(Setup.SH) - HeightAt(z)) / 36.0 / z));
}

}  // namespace

void LiteralComputeStringing() {
  StringCase(0, Setup.MV, Setup.BC);
  StringCase(1, F(static_cast<double>(Setup.MV) - Cond.MVV), F(static_cast<double>(Setup.BC) - Cond.BCVAR));
  StringCase(2, F(static_cast<double>(Setup.MV) + Cond.MVV), F(static_cast<double>(Setup.BC) + Cond.BCVAR));
}

// Rows 88 and 89 with a range or apex range below 0.5 borrow half the range or a third of the apex
// range of the row before, which is already final.
void LiteralComputeRangeEnvelope() {
  for (int64_t e = 0; e <= 90; ++e) {
    EnvelopeRow(e, Setup.MV, Setup.BC);
    if (e == 88 || e == 89) {
      if (Derived.RangeEnvelope[e][0] < 0.5f) Derived.RangeEnvelope[e][0] = F(Derived.RangeEnvelope[e - 1][0] / 2.0);
      if (Derived.RangeEnvelope[e][2] < 0.5f) Derived.RangeEnvelope[e][2] = F(Derived.RangeEnvelope[e - 1][2] / 3.0);
    }
  }
  Derived.RangeEnvelope[90][1] = Derived.RangeEnvelope[89][1];
  if (Derived.RangeEnvelope[90][3] < Derived.RangeEnvelope[89][3])
    Derived.RangeEnvelope[90][3] = F(Derived.RangeEnvelope[89][3] + 0.005);
}

void LiteralComputePbrTable() {
  UpdateUnitFactors();
  const int64_t N = Traj.MaxValidRange;
  const float SH = Setup.SH;
  Derived.PbrTable[0][0] = 0;
  for (int c = 1; c <= 5; ++c) Derived.PbrTable[0][c] = Traj.MoaPeakRange;
  Derived.PbrTable[0][6] = 0;
  Derived.PbrTable[0][7] = SightAngle(Traj.MoaPeakRange);
  int64_t rows = 0;
  float step = 0;
  // StateIZ 0 gives 80 rows with r stepping by 0.025; 1 or 2 give 100 rows stepping by 0.01968504;
  // any other value writes only the -1 end marker in row 1.
  if (Units.StateIZ == 0) {
    rows = 80;
    step = 0.025f;
  } else if (Units.StateIZ == 1 || Units.StateIZ == 2) {
    rows = 100;
    step = 0.01968504f;
  }
  float z = Traj.MoaPeakRange;
  float r = 0;
  // r grows by step each row, so at step 0.025 row 80 has r near 2.0 and column 0 near 4.0; the
  // row after the last gets -1 in column 0.
  for (int64_t n = 1; n <= 101; ++n) {
    if (n > rows) {
      Derived.PbrTable[n][0] = -1;
      break;
    }
    r = F(static_cast<double>(r) + step);
    float nearPbr = -1, nearZero = -1, farPbr = -1;
    int64_t back = 0;
    // Searches for the zero z whose sight line puts the apex at r: each trial rebuilds TrajPoI
    // through HeightAt(z) at z; a low apex moves z out by 0.005, a high one stops the search, and
    // a tie steps back 0.002 up to 1000 times. z carries over between rows.
    while (z < static_cast<float>(N)) {
      bool haveApex = false;
      float apex = 0;
      if (z > 0) {
        float hz = HeightAt(z);
        for (int64_t i = 0; i <= N; ++i)
          Traj.TrajPoI[i] = F(static_cast<double>(Traj.TrajHeight[i]) - SH +
                              (static_cast<double>(SH) - hz) * static_cast<double>(i) / z);
        for (int64_t i = 1; i <= N; ++i) {
          if (Traj.TrajPoI[i] < Traj.TrajPoI[i - 1]) {
            apex = Traj.TrajPoI[i - 1];
            haveApex = true;
            break;
          }
        }
      }
      if (!haveApex || apex < r) {
        z = F(z + 0.005);
        back = 0;
      } else if (apex > r) {
        break;
      } else {
        back = back + 1;
        if (back > 1000) break;
        z = F(z - 0.002);
      }
    }
    // Near PBR and near zero scan from 0 in 0.01-yd steps, first to PoI above -r and then to PoI
    // above 0; a value not found stays -1.
    float x = 0;
    while (x < static_cast<float>(N)) {
      if (PoIAt(x) > -r) {
        nearPbr = x;
        break;
      }
      x = F(x + 0.01);
    }
    while (x < static_cast<float>(N)) {
      if (PoIAt(x) > 0) {
        nearZero = x;
        break;
      }
      x = F(x + 0.01);
    }
    float farZero = F(z - 0.05);
    x = F(farZero + 0.01);
    while (x < static_cast<float>(N)) {
      if (PoIAt(x) < -r) {
        farPbr = x;
        break;
      }
      x = F(x + 0.01);
    }
    Derived.PbrTable[n][0] = 2 * r;
    Derived.PbrTable[n][1] = nearPbr;
    Derived.PbrTable[n][2] = nearZero;
    Derived.PbrTable[n][3] = F((static_cast<double>(nearZero) + farZero) / 2.0 + r / 2.0);
    Derived.PbrTable[n][4] = farZero;
    Derived.PbrTable[n][5] = farPbr;
    Derived.PbrTable[n][6] = F(static_cast<double>(farPbr) - nearPbr);
    Derived.PbrTable[n][7] = SightAngle(farZero);
  }
  // Re-solved because the zero search rewrote Traj.TrajPoI with trial sight lines.
  SolveTrajectory(0);
}

float LiteralComputeMaxZeroRange() {
  // Flies a level shot at MV with a fixed step of StepLength / MV s, counting yards crossed until
  // the same stop conditions as stringing; returns half the count, so 700 yards gives 350.
  if (!(Setup.MV > 0.0f) || !(Setup.BC > 0.0f) || !(StepLength > 0.0f)) return 0;
  float a = SpeedOfSound(Cond.TMP);
  float vx = Setup.MV, vy = 0, x = 0, y = 0;
  float dt = F(static_cast<double>(StepLength) / Setup.MV);
  int64_t n = 0;
  for (int64_t step = 0; step < 50000000; ++step) {
    float u = F(std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy));
    float rho = AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID);
    float cd = DragCoefficient(Setup.CURVE, F(static_cast<double>(u) / a));
    float k = F(static_cast<double>(cd) * u * u / Setup.BC * rho * 0.00272707695624114);
    float ax = F(-static_cast<double>(vx) / u * k);
    float ay = F(-static_cast<double>(vy) / u * k);
    float vx2 = F(vx + static_cast<double>(dt) * ax);
    float vy2 = F(vy + static_cast<double>(dt) * ay + static_cast<double>(dt) * (-32.174049377441406));
    x = F(x + dt * (static_cast<double>(vx2) + vx) / 2.0);
    y = F(y + dt * (static_cast<double>(vy2) + vy) / 2.0);
    if (x / 3.0 > static_cast<double>(n)) n = n + 1;
    if (std::fabs(vy2) / 4.0 >= std::fabs(vx2) || n >= 3521 || !(vx2 > 0.0f)) break;
    vx = vx2;
    vy = vy2;
  }
  return F(static_cast<double>(n) / 2.0);
}

void LiteralComputeReticleMarkRanges() {
  for (int i = 0; i < kReticleMarks; ++i) {
    Derived.ReticleMarkRanges[0][i] = 0;
    Derived.ReticleMarkRanges[1][i] = 0;
  }
  Traj.ReticleRange = 0;
  float F0 = Traj.MoaPeakRange;
  float N0 = Traj.MoaPeakRange;
  int k = 0;
  for (int i = 0; i < kReticleMarks; ++i) {
    // Marks at or below -99, or NaN, are skipped; k ends on the last mark equal to 0, or stays 0.
    if (!(Reticle.DotArray[i] > -99.0f)) continue;
    if (Reticle.DotArray[i] == 0.0f) k = i;
    float e = Reticle.DotArray[i];
    if (Setup.MAG > 0.0f) e = F(static_cast<double>(Reticle.DotArray[i]) * Setup.CMAG / Setup.MAG);
    // Far range: scans forward from F0 in 0.01-yd steps to where the MOA value falls through e,
    // storing h + 0.005; the next mark starts past h, so marks are found in array order.
    for (float h = F0; static_cast<double>(h) + 0.01 < static_cast<double>(Traj.MaxValidRange - 1); h = F(h + 0.01)) {
      if (PoIToMoA(h, PoIAt(h)) >= e && PoIToMoA(F(h + 0.01), PoIAt(F(h + 0.01))) <= e) {
        Derived.ReticleMarkRanges[1][i] = F(h + 0.005);
        Traj.ReticleRange = h;
        F0 = F(h + 0.01);
        break;
      }
    }
    // Near range: scans backward from N0 in 0.001-yd steps to where the MOA value rises through e
    // going outward; the next mark starts from there.
    for (float c = N0; static_cast<double>(c) > 0.001; c = F(c - 0.001)) {
      if (PoIToMoA(c, PoIAt(c)) <= e && PoIToMoA(F(c + 0.001), PoIAt(F(c + 0.001))) >= e) {
        Derived.ReticleMarkRanges[0][i] = F(c - 0.001);
        N0 = F(c - 0.001);
        break;
      }
    }
  }
  if (Derived.ReticleMarkRanges[1][k] == 0.0f) Derived.ReticleMarkRanges[1][k] = Traj.FarZeroRange;
  if (Derived.ReticleMarkRanges[0][k] == 0.0f) Derived.ReticleMarkRanges[0][k] = Traj.NearZeroRange;
}

void LiteralRecalculateAll() {
  // Solved first since the PBR table, stringing case 0 and the mark scans read Traj; the spread
  // limits run before stringing, which reads Cond.MVV and Cond.BCVAR.
  SolveTrajectory(0);
  LiteralComputePbrTable();
  LiteralComputeRangeEnvelope();
  LimitVelocitySpread();
  LimitBcSpread();
  LiteralComputeStringing();
  Traj.MaxZeroRange = LiteralComputeMaxZeroRange();
  LiteralComputeReticleMarkRanges();
}
