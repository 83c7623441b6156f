// Wind and spin drift, derived from the trajectory just solved (no further integration).
//
// Inputs: Traj.TrajTime, HeightAt, MaxValidRange, FarZeroRange; Setup MV, Twist, Pellet;
// Cond WS (mph), WA (degrees, 90 = full crosswind from the right), STARTW, LENW (yd).
// A positive crosswind component gives positive drift.
#pragma once

// Spin drift (in) at a range before it is referred to the far zero:
// 0.0345 in per inch of drop below the bore, signed by twist and projectile form.
float SpinDriftAt(float range);
// Fills TrajDwellTime, TrajWindDrift and TrajSpinDrift for yards 0..MaxValidRange, then
// calls ComputeZoneWindDrift. Does nothing without a trajectory.
void ComputeWindDrift();
// Fills TrajPartialDrift (wind from STARTW over LENW yd) and rewrites TrajSpinDrift.
void ComputeZoneWindDrift();
