#include "engine/envelope.h"

#include <cmath>

#include "engine/atmosphere.h"
#include "engine/derived_tables.h"
#include "engine/drag_index.h"
#include "engine/parallel.h"
#include "engine/state.h"
#include "engine/timing.h"
#include "engine/trajectory.h"

namespace {

// A row ends on impact, which every elevation reaches because the descent is floored;
// this bound only stops a row whose numbers have gone bad.
constexpr int64_t kMaxEnvelopeSteps = 20000000;
// Rows 90 and 89, 88 and 87, ... 2 and 1 are flown in pairs; row 0 needs no flight.
constexpr int64_t kEnvelopePairs = (kEnvelopeRows - 1) / 2;
static_assert(kEnvelopeRows % 2 == 1, "rows 1..90 pair up");

void ClearRow(float* row) {
  for (int c = 0; c < 4; ++c) row[c] = 0.0f;
}

// One row's flight, one fixed time step at a time.
struct EnvelopeFlight {
  float* row = nullptr;
  const DragCurve* curve = nullptr;
  float dt = 0, f = 0, vx = 0, vy = 0, y = 0, x = 0, yp = 0, t = 0, vmin = 0, bc = 0;
  float pressure = 0, humidity = 0;
  int64_t step = 0;
};

// Sets up row e; false when the row is already complete (row 0, or a load that cannot
// fly).
bool StartFlight(EnvelopeFlight* flight, const DragCurve& curve, int64_t e, float v, float bc) {
  float* row = Derived.RangeEnvelope[e];
  if (e == 0) {
    row[0] = 0.0f;
    return false;
  }
  if (!(v > 0.0f) || !(bc > 0.0f)) {
    ClearRow(row);
    return false;
  }
  EnvelopeFlight& g = *flight;
  g.row = row;
  g.curve = &curve;
  g.bc = bc;
  g.dt = static_cast<float>(v < 400.0f ? 2.0 / (2.0 * v) : 2.0 / v);
  g.f = static_cast<float>(static_cast<double>(e) * kDegToRad);
  g.vy = static_cast<float>(v * std::sin(static_cast<double>(g.f)));
  g.vx = static_cast<float>(v * std::cos(static_cast<double>(g.f)));
  g.y = g.x = g.yp = g.t = 0.0f;
  g.vmin = static_cast<float>(-880.0 * std::sqrt(static_cast<double>(bc)));
  g.pressure = Cond.PRES;
  g.humidity = Cond.HUMID;
  g.step = 0;
  return true;
}

// One time step; false once the row is complete. Always inlined: clang would otherwise call it,
// and the two flights of a pair could not overlap.
[[gnu::always_inline]] inline bool StepFlight(EnvelopeFlight& g) {
  const float dt = g.dt, bc = g.bc;
  const float vx0 = g.vx, vy0 = g.vy;
  const float y = g.y, x = g.x;
  const float u = static_cast<float>(std::sqrt(static_cast<double>(vx0) * vx0 + static_cast<double>(vy0) * vy0));
  const float temp = TemperatureAtHeight(y);
  const float pres = StationPressure(g.pressure, y);
  const float rho = AirDensity(temp, pres, g.humidity);
  const float a = SpeedOfSound(temp);
  const float k = DragFactor(*g.curve, u, a, bc, rho);
  // At rest (u = 0) there is no drag and no direction to give it.
  const double dragX = u != 0.0f ? -static_cast<double>(vx0) / u * k : 0.0;
  const double dragY = u != 0.0f ? -static_cast<double>(vy0) / u * k : 0.0;
  const float sx = static_cast<float>(dt * dragX);
  const float gx = static_cast<float>(dt * (-kGravity * std::sin(static_cast<double>(g.f))));
  const float sy = static_cast<float>(dt * dragY);
  const float gy = static_cast<float>(dt * (-kGravity * std::cos(static_cast<double>(g.f))));
  const float vx = static_cast<float>(static_cast<double>(vx0) + sx + gx);
  float vy = static_cast<float>(static_cast<double>(vy0) + sy + gy);
  if (vy < g.vmin) vy = g.vmin;
  g.vx = vx;
  g.vy = vy;
  float* row = g.row;
  if (y >= g.yp) {
    row[1] = static_cast<float>(y / 3.0);
    row[2] = static_cast<float>(x / 3.0);
  }
  g.f = static_cast<float>(std::atan((static_cast<double>(y) - g.yp) / 3.0));
  g.yp = y;
  g.x = static_cast<float>(x + dt * (static_cast<double>(vx) + vx0) / 2.0);
  g.y = static_cast<float>(y + dt * (static_cast<double>(vy) + vy0) / 2.0);
  if ((g.y <= 0.0f && g.t > 0.0f) || g.step >= kMaxEnvelopeSteps) {
    row[0] = static_cast<float>(g.x / 3.0);
    if (row[0] < 0.5f) row[0] = 0.0f;
    if (row[2] < 0.5f) row[2] = 0.0f;
    row[3] = g.t;
    return false;
  }
  g.t = static_cast<float>(static_cast<double>(g.t) + dt);
  ++g.step;
  return true;
}

}  // namespace

void ComputeEnvelopeRow(int64_t e, float v, float bc) {
  DragCurve curve;
  BuildDragCurve(Setup.CURVE, &curve);
  EnvelopeFlight flight;
  if (!StartFlight(&flight, curve, e, v, bc)) return;
  while (StepFlight(flight)) {
  }
}

void ComputeEnvelopeRowPair(int64_t e1, int64_t e2, float v, float bc) {
  DragCurve curve;
  BuildDragCurve(Setup.CURVE, &curve);
  EnvelopeFlight first, second;
  bool flying1 = StartFlight(&first, curve, e1, v, bc);
  bool flying2 = StartFlight(&second, curve, e2, v, bc);
  // Two independent flights stepped in turn: each step of one overlaps the other's in
  // the processor.
  while (flying1 && flying2) {
    flying1 = StepFlight(first);
    flying2 = StepFlight(second);
  }
  while (flying1) flying1 = StepFlight(first);
  while (flying2) flying2 = StepFlight(second);
}

// The steep rows, where the model's horizontal distance collapses, borrow from the row
// before: 88 and 89 in that order, then 90.
void CorrectSteepRows() {
  auto& env = Derived.RangeEnvelope;
  for (int e = 88; e <= 89; ++e) {
    if (env[e][0] < 0.5f) env[e][0] = static_cast<float>(env[e - 1][0] / 2.0);
    if (env[e][2] < 0.5f) env[e][2] = static_cast<float>(env[e - 1][2] / 3.0);
  }
  env[90][1] = env[89][1];
  if (env[90][3] < env[89][3]) env[90][3] = static_cast<float>(env[89][3] + 0.005);
}

int64_t EnvelopePieceCount() { return kEnvelopePairs + 1; }

void ComputeEnvelopePiece(int64_t piece, float v, float bc) {
  if (piece < kEnvelopePairs) {
    const int64_t steeper = kEnvelopeRows - 1 - 2 * piece;
    ComputeEnvelopeRowPair(steeper, steeper - 1, v, bc);
  } else {
    ComputeEnvelopeRow(0, v, bc);
  }
}

void ComputeRangeEnvelope() {
  const int64_t start = EngineMilliseconds();
  const float v = Setup.MV;
  const float bc = Setup.BC;
  // Rows 88 and 89 are corrected from finished rows only, so computing every row first
  // and correcting afterwards gives what a row-by-row run gives.
  RunParallel(EnvelopePieceCount(), [v, bc](int64_t piece) { ComputeEnvelopePiece(piece, v, bc); });
  CorrectSteepRows();
  TimingRecord[2] = EngineMilliseconds() - start;
}
