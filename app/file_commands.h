// The Save and Quit commands of the Setup menu, and the question about unsaved changes
// that ends every quit.
#pragma once

// Copies the selectors the setup file keeps (scope type, click unit, scope-tape units
// and step) into Setup, as a save does before it writes.
void TakeSelectorsIntoSetup();

// Copies the selectors the setup file keeps (scope type, click unit, scope-tape units
// and step) into Setup and writes the setup file. False when it could not be written
// (the reason was shown; the setup stays marked as changed).
bool SaveCurrentSetup();

// Menu items 555 (Save), -4 and 552 (Quit): true when the item was one of them.
bool HandleFileCommand(int item);

// The end of a pass that asked to quit. Every question comes before the setup file is
// written: first a changed setup is asked about ("Data Changed": Yes saves, No quits
// without saving, Cancel goes on running); with automatic saving on there is no such
// question and the setup is saved. Then, whatever automatic saving says, readings of
// the statistics editor that no data file holds (StatsReadingsUnsaved) are asked about
// ("Readings Changed"): Yes saves them (SaveStatsReadings; nothing written, a cancelled
// requester included, keeps the program running), No quits without them, Cancel goes
// on running. Last the setup is saved when it is to be. True when the program may end.
// A save that fails keeps the program running unless the user then chooses to quit
// without saving. A program that goes on running shows in its title whether the setup
// differs from its file.
bool ConfirmQuit();
