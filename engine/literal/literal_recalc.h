// A plain step-by-step version of the full recalculation, kept only to check and time
// the product code against: the drag table searched from row 0 at every step, the air
// taken wherever the description of each computation takes it, every candidate path of
// the point-blank search written out in full, every row on one thread. It writes the
// same records as the product code (Traj, Derived, Setup.IZ, Cond spreads).
#pragma once

void LiteralComputeStringing();
void LiteralComputeRangeEnvelope();
void LiteralComputePbrTable();
float LiteralComputeMaxZeroRange();
// The reticle mark ranges read step by step (every 0.01 yd outward, every 0.001 yd
// inward), without passing over any yard.
void LiteralComputeReticleMarkRanges();
// The same sequence as RecalculateAll.
void LiteralRecalculateAll();
