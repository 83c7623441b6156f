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

void ClearRow(float* row) {
  for (int c = 0; c < 4; ++c) row[c] = 0.0f;
}

}  // namespace

void ComputeEnvelopeRow(int64_t e, float v, float bc) {
  float* row = Derived.RangeEnvelope[e];
  if (e == 0) {
    row[0] = 0.0f;
    return;
  }
  if (!(v > 0.0f) || !(bc > 0.0f)) {
    ClearRow(row);
    return;
  }
  const float dt = static_cast<float>(v < 400.0f ? 2.0 / (2.0 * v) : 2.0 / v);
  float f = static_cast<float>(static_cast<double>(e) * kDegToRad);
  float vy = static_cast<float>(v * std::sin(static_cast<double>(f)));
  float vx = static_cast<float>(v * std::cos(static_cast<double>(f)));
  float y = 0.0f, x = 0.0f, yp = 0.0f, t = 0.0f;
  const float vmin = static_cast<float>(-880.0 * std::sqrt(static_cast<double>(bc)));
  const float pressure = Cond.PRES;
  const float humidity = Cond.HUMID;
  DragCurve curve;
  BuildDragCurve(Setup.CURVE, &curve);
  for (int64_t step = 0;; ++step) {
    const float vx0 = vx, vy0 = vy;
    const float u = static_cast<float>(std::sqrt(static_cast<double>(vx0) * vx0 + static_cast<double>(vy0) * vy0));
    const float temp = TemperatureAtHeight(y);
    const float pres = StationPressure(pressure, y);
    const float rho = AirDensity(temp, pres, humidity);
    const float a = SpeedOfSound(temp);
    const float cd = CurveCd(curve, static_cast<float>(static_cast<double>(u) / a));
    const float k = static_cast<float>(static_cast<double>(cd) * u * u / bc * rho * kDragConstant);
    // At rest (u = 0) there is no drag and no direction to give it.
    const double dragX = u != 0.0f ? -static_cast<double>(vx0) / u * k : 0.0;
    const double dragY = u != 0.0f ? -static_cast<double>(vy0) / u * k : 0.0;
    const float sx = static_cast<float>(dt * dragX);
    const float gx = static_cast<float>(dt * (-kGravity * std::sin(static_cast<double>(f))));
    const float sy = static_cast<float>(dt * dragY);
    const float gy = static_cast<float>(dt * (-kGravity * std::cos(static_cast<double>(f))));
    vx = static_cast<float>(static_cast<double>(vx0) + sx + gx);
    vy = static_cast<float>(static_cast<double>(vy0) + sy + gy);
    if (vy < vmin) vy = vmin;
    if (y >= yp) {
      row[1] = static_cast<float>(y / 3.0);
      row[2] = static_cast<float>(x / 3.0);
    }
    f = static_cast<float>(std::atan((static_cast<double>(y) - yp) / 3.0));
    yp = y;
    x = static_cast<float>(x + dt * (static_cast<double>(vx) + vx0) / 2.0);
    y = static_cast<float>(y + dt * (static_cast<double>(vy) + vy0) / 2.0);
    if ((y <= 0.0f && t > 0.0f) || step >= kMaxEnvelopeSteps) {
      row[0] = static_cast<float>(x / 3.0);
      if (row[0] < 0.5f) row[0] = 0.0f;
      if (row[2] < 0.5f) row[2] = 0.0f;
      row[3] = t;
      return;
    }
    t = static_cast<float>(static_cast<double>(t) + dt);
  }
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

void ComputeRangeEnvelope() {
  const int64_t start = EngineMilliseconds();
  const float v = Setup.MV;
  const float bc = Setup.BC;
  // Rows 88 and 89 are corrected from finished rows only, so computing every row first
  // and correcting afterwards gives what a row-by-row run gives.
  RunParallel(kEnvelopeRows, [v, bc](int64_t e) { ComputeEnvelopeRow(e, v, bc); });
  CorrectSteepRows();
  TimingRecord[2] = EngineMilliseconds() - start;
}
