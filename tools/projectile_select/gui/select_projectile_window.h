// The Select Projectile window (160): the projectile database of one calibre group or
// of all groups as a list, an editor for the record shown, Clone, Delete, Print and
// Save CSV. Built hidden at start-up (BuildSelectProjectileDialog), run modally by
// ProjectileSelectWindow (app/services.h). Opening reads the database file as it is
// then (one another program or copy wrote a moment ago once it held still); every way out
// writes it, keeping what another program changed in it meanwhile, and says what it found
// before the window goes.
// Opening and closing remove duplicate records (same calibre and name) and name each
// one that went, with its values: a record changed both here and by another program is
// kept in both versions by the save, and the next opening keeps the other program's.
//
// The record of the setup's own projectile may hold other values than the setup (a BC
// found with the BC Calculator while the database is not updated from the setup). While
// the editor shows that record, a line under it names the setup's own values, and
// accepting that record changes only the values the user edited here; accepting any
// other record takes all its values.
#pragma once

#include <cstdint>
#include <string>

constexpr int SelectProjectileWindow = 160;

enum SelectProjectileGadget {
  SpContainer = 391, SpListFrame = 385, GadProjectileList = 161,
  SpLabCalibre = 175, SpLabName = 176, SpLabWeight = 177, SpLabBC = 178, SpLabDragLaw = 179,
  SpCalibre = 358, SpName = 359, SpWeight = 360, SpBC = 361, SpDragLaw = 180,
  SpClose = 162, SpClone = 163, SpDelete = 164, SpPrint = 165, SpSaveCsv = 166, SpAccept = 167,
  SpSetupNote = 168,  // under the editor: the values the setup keeps of its own
};

// Keyboard shortcuts of window 160.
enum SelectProjectileShortcut {
  SpReturn = 1, SpEscape = 2, SpUp = 2100, SpDown = 2101, SpShiftDelete = 2102,
  SpShiftUp = 2103, SpShiftDown = 2104, SpShiftRight = 2105,
};

// Lists the records of group (0 all, 1..5 one group) in list 161, fills DbRowToRecord
// and DbGroupCount and sets the window's caption; returns the number of rows.
int64_t FillProjectileList(int64_t group);
// Shows record rec in the editor fields; empty fields for no record (-1).
void ShowProjectileInEditor(int64_t rec);
// Shows one editor field (calibre, name, weight or BC) of record rec.
void ShowRecordField(int field, int64_t rec);
// Commits the editor's fields into record rec (nothing for no record). Only a field
// holding text the user typed hands over its text (TypedGadgetText): one that shows what
// the window wrote there changes nothing and says nothing, however it is left.
void CommitCalibreEdit(int64_t rec, int64_t group);
void CommitNameEdit(int64_t rec);
void CommitWeightEdit(int64_t rec);
void CommitBcEdit(int64_t rec);
void CommitDragLawEdit(int64_t rec, int64_t group);
void ApplyProjectileEditor(int64_t rec, int64_t group);

// Saves the database, then prints the records of group.
int PrintProjectileList(int64_t group);
// Saves the database, then writes the CSV file and says where it went (or that it
// could not be written).
int SaveProjectileListCsv(const std::string& file, int64_t group);

// The two halves of ProjectileSelectWindow: opening (the setup's projectile selected,
// the main window disabled) and the loop up to the closing save and refresh. Tests
// queue input in between.
void OpenSelectProjectileWindow(int64_t group);
void RunSelectProjectileLoop();
// One event of the loop; true when the window is to close (CloseSelectProjectileWindow
// then saves, hides it and refreshes the main window).
bool HandleSelectProjectileEvent(int kind);
void CloseSelectProjectileWindow();
