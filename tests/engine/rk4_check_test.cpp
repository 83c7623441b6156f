// An independent check of the solver: a plain double-precision Runge-Kutta integrator
// in time, on the same drag table and air, must agree with the per-yard record over the
// first 200 yd within 0.2 in of height, 0.2 ft/s and 1 ms.
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/atmosphere.h"
#include "engine/drag.h"
#include "engine_fixture.h"

namespace {

// One struct serves as both the state (feet, ft/s) and its time derivative. Derivative fills x and
// y with velocities and vx and vy with accelerations, so Add can advance a state by h times a
// derivative.
struct State { double x, y, vx, vy; };

struct Air { double soundSpeed, density; };

// The drag magnitude k is split along the velocity direction by vx/v and vy/v, and gravity is then
// taken off the vertical component. The drag coefficient is looked up at the Mach number v over
// the speed of sound.
State Derivative(const State& s, const Air& air) {
  const double v = std::hypot(s.vx, s.vy);
  const double cd = DragCoefficient(::Setup.CURVE, static_cast<float>(v / air.soundSpeed));
  const double k = cd * v * v / ::Setup.BC * air.density * M_PI / 1152.0;  // ft/s^2
  return {s.vx, s.vy, -k * s.vx / v, -k * s.vy / v - 32.174049377441406};
}

State Add(const State& s, const State& d, double h) {
  return {s.x + h * d.x, s.y + h * d.y, s.vx + h * d.vx, s.vy + h * d.vy};
}

struct YardSample { double height, velocity, time; };

// Height (in), speed and time where the path crosses each whole yard up to `yards`.
std::vector<YardSample> ReferenceFlight(int yards) {
  // The air is computed once from Cond and held for the whole flight.
  const Air air{SpeedOfSound(Cond.TMP), AirDensity(Cond.TMP, Cond.PRES, Cond.HUMID)};
  // The time step is 2e-5 s. At 1000 ft/s one step moves 0.02 ft, far less than the 3 ft in a
  // yard.
  const double dt = 2e-5;
  std::vector<YardSample> out{{0.0, ::Setup.MV, 0.0}};
  State s{0, 0, ::Setup.MV, 0};
  double t = 0;
  // The loop stops once out holds yards + 1 samples, which cover yard 0 through `yards`.
  while (static_cast<int>(out.size()) <= yards) {
    const State k1 = Derivative(s, air);
    const State k2 = Derivative(Add(s, k1, dt / 2), air);
    const State k3 = Derivative(Add(s, k2, dt / 2), air);
    const State k4 = Derivative(Add(s, k3, dt), air);
    State next = s;
    next.x += dt / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x);
    next.y += dt / 6 * (k1.y + 2 * k2.y + 2 * k3.y + k4.y);
    next.vx += dt / 6 * (k1.vx + 2 * k2.vx + 2 * k3.vx + k4.vx);
    next.vy += dt / 6 * (k1.vy + 2 * k2.vy + 2 * k3.vy + k4.vy);
    // This is the next whole yard in feet. With 5 samples stored it is 15 ft, which is yard 5.
    // Each step adds at most one sample, which is enough while a step covers under 3 ft.
    const double mark = 3.0 * static_cast<double>(out.size());
    if (next.x >= mark) {
      // Linear interpolation between the two steps. For example, s.x 14.99 and next.x 15.01 give f
      // = 0.5. Height is then converted from feet to inches.
      const double f = (mark - s.x) / (next.x - s.x);
      const double v0 = std::hypot(s.vx, s.vy), v1 = std::hypot(next.vx, next.vy);
      out.push_back({12.0 * (s.y + f * (next.y - s.y)), v0 + f * (v1 - v0), t + f * dt});
    }
    s = next;
    t += dt;
  }
  return out;
}

class Rk4CheckTest : public EngineTest {};

TEST_F(Rk4CheckTest, SolverAgreesWithAnIndependentIntegrator) {
  for (const TestSetup& setup : kTestSetups) {
    SCOPED_TRACE(setup.name);
    ResetEngineState();
    ApplyTestSetup(setup);
    SolveTrajectory(0.0f);
    // An ASSERT failure ends the whole test, so any setup after a short one goes unchecked.
    ASSERT_GE(Traj.MaxValidRange, 200);
    const std::vector<YardSample> ref = ReferenceFlight(200);
    double worstHeight = 0, worstVelocity = 0, worstTime = 0;
    for (int yd = 0; yd <= 200; ++yd) {
      worstHeight = std::max(worstHeight, std::fabs(Traj.TrajHeight[yd] - ref[yd].height));
      worstVelocity = std::max(worstVelocity, std::fabs(Traj.TrajVelocity[yd] - ref[yd].velocity));
      worstTime = std::max(worstTime, std::fabs(Traj.TrajTime[yd] - ref[yd].time));
    }
    EXPECT_LE(worstHeight, 0.2);
    EXPECT_LE(worstVelocity, 0.2);
    EXPECT_LE(worstTime, 0.001);
    std::printf("%s: worst %.4f in, %.4f ft/s, %.6f s\n", setup.name, worstHeight, worstVelocity, worstTime);
  }
}

}  // namespace
