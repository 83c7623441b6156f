/*
 * Builds and reads the shared drag table Drag. FillDragTable lays out column 0 as Mach in steps of
 * 0.025 and one Cd column per tabulated law, then copies each law's description and factor.
 * SetKCdColumn can later overwrite the last column with one constant. DragCoefficient interpolates
 * a law's column by Mach, so FillDragTable must run first. The rest converts between law numbers,
 * selector positions and stored names, and gives sectional density and form factor.
 */
#include "engine/drag.h"

#include <cctype>
#include <cmath>

DragData Drag{};
const DragData DefaultDragData{};

// The character 1 marks where a display may break a description.
#define BRK "\x01"
const char* const BuiltInDragLawDescriptions[kDragLaws] = {
    "G1  -  Standard model, Flat-base, " BRK "2-calibre nose ogive",
    "GA  -  Gardenshot's contender for " BRK "round-nosed diabolo airgun pellets",
    "GS  -  Round Ball",
    "RA4 -  0.22 Long Rifle",
    "G7  -  VLD - long 7.5\xC2\xB0 boat-tail, " BRK "10 cal. nose ogive",
    "GA2 -  Windrider's contender for " BRK "round-nosed diabolo airgun pellets",
    "SLG0 - Windrider's experimental blunt " BRK "airgun slug profile",
    "SLG1 - Windrider's experimental blunt " BRK "boat-tailed airgun slug profile",
    "WC0 -  Typical generic wadcutter " BRK "(5:1 meplat) profile",
    "GL  -  Exposed lead projectile," BRK " flat base, round nose, no meplat",
    "KCd  -  Reference constant Cd," BRK " Do not use for real applications",
};
#undef BRK

const float BuiltInDragLawFactor[kDragLaws] = {1.0f, 1.8326679f, 1.0f, 1.0f, 1.0f, 1.836f,
                                               1.0f, 1.0f,       3.62f, 1.0f, 1.0f};

void FillDragTable() {
  for (int r = 0; r < kDragRows; ++r) {
    // Row r sits at Mach 0.025 r, so row 40 is Mach 1.0.
    Drag.DragTable[r][0] = static_cast<float>(0.025 * r);
    for (int law = 0; law < kTabulatedLaws; ++law) Drag.DragTable[r][law + 1] = BuiltInDragCd[r][law];
  }
  for (int law = 0; law < kDragLaws; ++law) {
    Drag.DragLawDescriptions[law] = BuiltInDragLawDescriptions[law];
    Drag.DragLawFactor[law] = BuiltInDragLawFactor[law];
  }
}

void SetKCdColumn(float refKCd) {
  // Every row holds the same value, so this column gives refKCd at any Mach.
  for (int r = 0; r < kDragRows; ++r) Drag.DragTable[r][kDragColumns - 1] = refKCd;
}

float DragCoefficient(int64_t law, float mach) {
  if (law < 0 || law >= kDragLaws) law = LawG1;
  const int col = static_cast<int>(law) + 1;
  const auto& t = Drag.DragTable;
  // Beyond the last row the table ends: its last value stands (also for a NaN speed).
  if (!(mach <= t[kDragRows - 1][0])) return std::fabs(t[kDragRows - 1][col]);
  int i = 0;
  while (i < kDragRows - 2 && mach > t[i + 1][0]) ++i;
  const double dm = static_cast<double>(t[i + 1][0]) - t[i][0];
  const float slope = dm != 0.0 ? static_cast<float>((static_cast<double>(t[i + 1][col]) - t[i][col]) / dm) : 0.0f;
  const double cd = t[i][col] + static_cast<double>(slope) * (static_cast<double>(mach) - t[i][0]);
  // fabs turns a negative extrapolated Cd into a positive one.
  return static_cast<float>(std::fabs(cd));
}

float SectionalDensity(float weight, float calibre) {
  if (calibre == 0.0f) return 0.0f;
  // Grains / 7000 gives pounds, so the result is lb/in^2; 15.89 gr at 0.22 in gives about 0.0469.
  return static_cast<float>(static_cast<double>(weight) / 7000.0 / (static_cast<double>(calibre) * calibre));
}

float FormFactor(float weight, float calibre, float bc) {
  if (bc == 0.0f) return 0.0f;
  // A BC of 0 gives 0 instead of an infinity.
  return static_cast<float>(static_cast<double>(SectionalDensity(weight, calibre)) / bc);
}

// Position in the drag-law selectors by law number 0..10 (and back).
static const int64_t kLawToPos[kDragLaws] = {0, 1, 3, 4, 5, 2, 6, 7, 8, 9, 10};
// The inverse of kLawToPos: law 5 sits at position 2, and position 2 maps back to law 5.
static const int64_t kPosToLaw[kDragLaws] = {0, 1, 5, 2, 3, 4, 6, 7, 8, 9, 10};

int64_t DragLawToListPos(int64_t law) {
  if (law >= 0 && law < kDragLaws) return kLawToPos[law];
  // Values 11 and 12 pass through unchanged, and any other value becomes 0.
  if (law == 11 || law == 12) return law;
  return 0;
}

int64_t ListPosToDragLaw(int64_t position) {
  if (position >= 0 && position < kDragLaws) return kPosToLaw[position];
  if (position == 11 || position == 12) return position;
  return 0;
}

// Names exist only for laws 0..8, so laws 9 and 10 read as "G1" and can never be found by name.
static const char* const kDatabaseLawNames[9] = {"G1", "GA", "GS", "RA4", "G7", "GA2", "SLG0", "SLG1", "WC0"};

std::string DragLawName(int64_t law) {
  if (law >= 0 && law < 9) return kDatabaseLawNames[law];
  return "G1";
}

int64_t DragLawIndex(const std::string& name) {
  std::string upper = name;
  // Upper-casing makes the match ignore case, so "g7" gives 4; an unknown name gives 0.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (int64_t law = 0; law < 9; ++law)
    if (upper == kDatabaseLawNames[law]) return law;
  return 0;
}
