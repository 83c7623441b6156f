// The version check against the product web site, the Internet reachability probe
// in front of it, and opening a web page only when the Internet answers.
//
// The probe is the program's only second thread: one HTTPS GET of a large public
// site's home page. The interface thread waits for it on a 250 ms timer of the
// main window, dropping every other event meanwhile, and gives up after 2000 ms;
// a probe that answers later is not counted.
//
// The version file holds the latest published version ("2.4.1"). It is fetched
// once per check, must come with status 200, is at most a few hundred bytes and
// must read as a version text (numbers joined by dots) before it is shown or
// compared. Versions compare number by number: "3.0" is newer than "2.4.1",
// "2.4.10" newer than "2.4.9", "2.4" equals "2.4.0".
#pragma once

#include <cstdint>
#include <string>

// The version of this program, shown in the title, the About box and the offers.
extern const char* const RunningVersion;  // "2.4.1"

// Where the checks go. Every address is HTTPS with the server's certificate
// verified by the HTTP client; tests point them at 127.0.0.1.
struct WebAddressesRecord {
  std::string ProductSite = "https://www.tolv-ballistics.example/";                  // root of the product web site
  std::string VersionFile = "https://www.tolv-ballistics.example/TOLV_Version.txt";  // latest version text
  std::string DownloadPage = "https://www.tolv-ballistics.example/TOLV.html";        // where a new version is offered
  std::string ProbeTarget = "https://www.wikipedia.org/";  // home page of a large public site that is always up
  int GiveUpMs = 2000;      // the wait for the probe ends after this, ms
  int TickMs = 250;         // the waiting caller looks at the probe this often, ms
  int FetchLimitMs = 5000;  // the whole version-file request, ms
};

extern WebAddressesRecord WebAddresses;
extern const WebAddressesRecord DefaultWebAddresses;

// The addresses with the product web site at siteRoot (ending with "/") and the
// probe aimed at siteRoot itself; the times as in DefaultWebAddresses. Tests
// keep every check on 127.0.0.1 with it.
WebAddressesRecord WebAddressesUnder(const std::string& siteRoot);

// Result of the last probe, 0 or 1; 0 at start. Written on the interface thread
// only: by IsInternetConnected when the probe ended in time or when it gave up.
extern uint8_t InternetConnected;

// Runs the probe and waits for it (at most GiveUpMs, tested on each tick);
// returns InternetConnected.
int IsInternetConnected();

// The same probe without waiting, for views that show the result as it comes: starts
// one on its thread unless one is still out, and returns at once (true when started).
bool StartProbeInBackground();
// True once, on the call after the background probe has ended or its time (GiveUpMs)
// has run out; InternetConnected then holds its result (0 after the give-up).
bool CollectBackgroundProbe();
// True while a background probe is out.
bool BackgroundProbeRunning();

// Largest version text accepted: at most 4 numbers of at most 6 digits.
constexpr int MaxVersionParts = 4;
constexpr int MaxVersionPartDigits = 6;

// True when text, once blanks and line ends around it are removed, is numbers
// joined by single dots ("2.4.1", "3", "2.10.0"), within the limits above.
bool IsVersionText(const std::string& text);

// Compares two version texts number by number (a missing number counts as 0):
// negative when a is older than b, 0 when equal, positive when newer. Texts
// that are no version texts are taken as "0".
int CompareVersions(const std::string& a, const std::string& b);

// What fetching the version file gave.
enum VersionFetchResult {
  VersionFetched = 0,      // latest holds the checked version text
  VersionUnreachable = 1,  // no response (connection, certificate or time-out failure)
  VersionUnreadable = 2,   // a response, but not status 200, too long, or no version text
};

// One GET of url; on VersionFetched latest is the trimmed version text.
VersionFetchResult FetchPublishedVersion(const std::string& url, std::string& latest);

// The start-up check: quiet unless there is a newer version or no Internet (it
// then offers to switch itself off). May end the program.
void AutoVersionCheck(const std::string& url);

// The Help menu's check: reports every outcome. May end the program.
void ManualVersionCheck(const std::string& url);

// Opens address in the desktop's browser when the probe finds the Internet;
// otherwise says that it cannot connect.
void OpenWebPageWhenOnline(const std::string& address);

// "Close TOLV before download?" answered Yes: saves the setup and the
// preferences, opens the download page and ends the program through the end
// procedure (SetProgramEndHook). When the setup cannot be saved the program
// goes on running after the page has opened. Returns only when the program
// goes on or the hook returns (tests).
void CloseForDownload();

// The procedure that ends the program after CloseForDownload; the shell points
// it at its own end of the program, tests at a recorder. nullptr restores the
// default, which closes the platform and ends the process.
using ProgramEndHook = void (*)();
void SetProgramEndHook(ProgramEndHook hook);
