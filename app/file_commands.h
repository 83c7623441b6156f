// The Save and Quit commands of the Setup menu, and the question about unsaved changes
// that ends every quit.
#pragma once

// Copies the selectors the setup file keeps (scope type, click unit, scope-tape units
// and step) into Setup and writes the setup file. False when it could not be written
// (the reason was shown; the setup stays marked as changed).
bool SaveCurrentSetup();

// Menu items 555 (Save), -4 and 552 (Quit): true when the item was one of them.
bool HandleFileCommand(int item);

// The end of a pass that asked to quit: with automatic saving on, the setup is saved
// without a question; otherwise a changed setup is asked about ("Data Changed": Yes
// saves, No quits without saving, Cancel goes on running). True when the program may
// end. A save that fails keeps the program running unless the user then chooses to
// quit without saving.
bool ConfirmQuit();
