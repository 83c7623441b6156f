// The choice of the Custom table's ten columns, free of the GUI: which column kinds
// the chooser lists, the title a slot shows, and the default and empty slot sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int CustomColumnSlots = 10;
constexpr int64_t LastCustomColumnCode = 29;

// The column codes the chooser lists, one per row in row order: 0..29, without the
// reticle-dot columns 4 and 9 unless the reticle is a mil-dot one (ReticleType 0).
std::vector<int64_t> CustomColumnListCodes();

// The title of a code (ColumnNames); "-- blank --" for a code outside 0..29, which
// only a hand-edited preferences file holds.
std::string CustomColumnTitle(int64_t code);

// Titles 1, 4 and 9 with the current units: "PoI (" + length unit + ")", and the
// point of impact and drift in reticle dots ("m.dot" at the calibration
// magnification, else "dot").
void RenameCustomColumnTitles(const std::string& lengthUnit);

// Slots 1..10: PoI and drift in the length unit and in dots (mil-dot reticle) or MoA
// (other reticles), velocity, energy, elapsed time, three blanks.
void SetDefaultCustomColumns();
// Every slot blank.
void ClearCustomColumns();
