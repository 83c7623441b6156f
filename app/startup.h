// The program's life: start-up from the first instruction to the first pass of the
// event loop, and shutdown after the pass that ends with a quit.
#pragma once

#include <cstdint>
#include <string>

// Milliseconds (MillisecondsElapsed) when the preferences were about to be read, and
// again when the closing splash window is shown: the base of both splash waits.
extern int64_t StartTime;
// Size of screen 0, pixels; ReadDesktopSize sets them.
extern int64_t DesktopWidth;
extern int64_t DesktopHeight;

constexpr int SplashWindow = 1;
// The main window's timer on which the event loop has the projectile database look again
// at a file it held a save for (LookAgainAtProjectileDb), running only while a save is
// held; timers 0 and 1 are the reachability probes'.
constexpr int ProjectileDbTimer = 2;

// The whole program: start-up, the event loop, shutdown, EndProgram. Never returns.
[[noreturn]] void Main(int argc, char** argv);

// Start-up up to the moment the loop may begin: the main window is shown and refreshed.
// False when the program cannot run (no home folder to keep its files in; the user has
// been told).
bool StartUp(int argc, char** argv);

// Shutdown after the last pass, without ending the process: requests still out on
// the network dropped, the run counter, the preferences file, the projectile database's
// quit, the main window hidden, the temporary print image removed, the fonts freed and
// the closing splash window (unless splash is false).
void ShutDown(bool splash = true);

// The loop (app/event_loop.h) and what follows it, then EndProgram: the shutdown after a
// quit the user confirmed, or, when a signal (a logout, a closed terminal, Ctrl+C) asked
// the program to end (EndRequested), the quit that asks nothing (QuitAskingNothing). Never
// returns.
[[noreturn]] void RunToTheEnd();

// The quit a signal asks for, once the loop is back at its top (every box, question and
// tool window answered as its Escape answers it, the command under way finished): the
// text typed into the focused field taken as leaving the field takes it, what the quit
// would ask about kept (KeepUnsavedChanges, app/kept_changes.h), then the shutdown
// without its splash; what it would show goes to the standard error output.
void QuitAskingNothing();

// Ends the process after the platform's clean-up, at once: nothing still running
// (a probe waiting on a silent network) is waited for.
[[noreturn]] void EndProgram();

// Window-place bookkeeping before the preferences are written: the main window's place
// and inner size, and every selector's entry, go into the records.
void StoreWindowPlacesAndSelections();

// The setup start-up loads: the one the preferences name when it exists in the Data
// folder, else "177 Airgun.dat", whose built-in copy is written when no file of that
// name is there (a user's own version of it is never replaced).
std::string ChooseStartupSetup(const std::string& named);

void ShowSplashWindow();
void HideSplashWindow();
void ReadDesktopSize();
// Multiplies each pixel's colour channels by its alpha (truncating).
void PremultiplyAlpha(int image);
// Appends "/" to the user folder unless it ends with one.
void EnsureUserPathSlash();
// The setup-name cleaner of the naming commands: trims, drops a leading "." of the
// untrimmed text and removes , \ / ? > < * & ' + : ; and the double quote.
std::string SanitiseSetupName(const std::string& text);
