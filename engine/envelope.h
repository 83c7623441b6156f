// Maximum range envelope: how far, how high and how long the projectile flies when
// launched at each whole elevation from 0 to 90 degrees.
//
// Unlike the main solver it steps a fixed time (1 / MV s below 400 ft/s, else 2 / MV s)
// and takes the air at the current height (temperature lapse, station pressure). Gravity
// is split between both velocity components by the path angle f, where f after the
// first step is atan(height gained in the last step, ft / 3): that is the model.
//
// Derived.RangeEnvelope row e: 0 range at impact (yd, 0 below 0.5), 1 greatest height
// (yd), 2 range at that height (yd, 0 below 0.5), 3 time of flight (s). Row 0 is zeros.
#pragma once

#include <cstdint>

// All rows (MV, BC of Setup), then the corrections of the steep rows 88, 89 and 90;
// elapsed time to TimingRecord[2]. The rows are integrated on several threads, each row
// writing only its own slot, so the result equals a one-thread run; the call returns
// when every row is done.
void ComputeRangeEnvelope();
constexpr int64_t kEnvelopeRows = 91;

// One row: elevation e degrees (0..90), muzzle velocity v ft/s, ballistic coefficient bc.
// A v or bc not above 0 (only from a damaged file) gives a row of zeros.
void ComputeEnvelopeRow(int64_t e, float v, float bc);
// Rows e1 and e2 flown side by side on the calling thread: the same rows as two calls of
// ComputeEnvelopeRow, in less time than the two take one after the other.
void ComputeEnvelopeRowPair(int64_t e1, int64_t e2, float v, float bc);
// The rows in pieces for the threads, the steepest (longest) first: piece p flies rows
// 90 - 2p and 89 - 2p side by side; the last piece is row 0. Together the pieces fill
// every row; CorrectSteepRows follows.
int64_t EnvelopePieceCount();
void ComputeEnvelopePiece(int64_t piece, float v, float bc);
// The corrections of the steep rows 88, 89 and 90, once every row is computed.
void CorrectSteepRows();
