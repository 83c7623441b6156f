// Start-up tables of the engine: the drag data and the built-in name lists.
//
// The reticle names and the custom-column titles live with the data files, so the engine
// hands them over through hooks that the data files set before InitStaticTables runs.
// A hook left unset is skipped.
#pragma once

constexpr int kBuiltInReticles = 23;
constexpr int kColumnTitles = 30;

// Entries 0..22 of the reticle names, in order.
extern const char* const BuiltInReticleNames[kBuiltInReticles];
// Entries 0..29 of the custom-column titles, in order.
extern const char* const BuiltInColumnNames[kColumnTitles];

struct StaticTableHooks {
  // Stores names 0..22 and "?" into the custom slots 23..47.
  void (*storeReticleNames)(const char* const* names, int count) = nullptr;
  // Rebuilds the reticle table from the Config folder (reads the names just stored).
  void (*rebuildReticleTable)() = nullptr;
  // Stores the 30 column titles.
  void (*storeColumnNames)(const char* const* names, int count) = nullptr;
  // The RefKCd preference (0.204 when unset or out of 0..1).
  float (*refKCd)() = nullptr;
};

extern StaticTableHooks StaticHooks;

// Fills the drag table, descriptions and factors, hands over the name lists, calls the
// reticle-table rebuild, and copies RefKCd into the KCd column. Also sets StepLength.
void InitStaticTables();
