#include "app/version_check.h"

#include "app/event_loop.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "data/preferences.h"
#include "app/file_commands.h"
#include "app/later_services.h"
#include "app/startup.h"
#include "platform/base/clock.h"
#include "platform/base/http.h"
#include "platform/base/message.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

const char* const RunningVersion = "2.4.1";

const WebAddressesRecord DefaultWebAddresses{};
WebAddressesRecord WebAddresses{};

uint8_t InternetConnected = 0;

namespace {

constexpr int ProbeWindow = 53;  // the main window carries the probe's timer
constexpr int ProbeTimer = 0;
constexpr size_t ProbeBodyCap = 4096;       // only the status matters
constexpr size_t VersionFileCap = 256;      // a version text is a dozen bytes
constexpr int ProbeTransferLimitMs = 2500;  // a probe given up ends by itself soon after

const char* const NoInternetText = "\rCan't connect to the Internet!\rPlease connect and try again.";
const char* const UpdateTitle = "Update TOLV";
const char* const CantCheckTitle = "Can't check TOLV version";
const char* const CloseFirstText = "\rClose TOLV before download?\r(Recommended! All Data will be saved)";

// What one probe hands back. Each probe has its own record, shared with its
// thread, so a probe that was given up can finish late without touching the
// program's state or a record that no longer exists.
struct ProbeResult {
  std::atomic<bool> finished{false};
  std::atomic<bool> answered{false};  // status 200 arrived
};

void ProbeInternetThread(std::shared_ptr<ProbeResult> probe, std::string url) {
  HttpResult response;
  const bool arrived = HttpGet(url, response, ProbeBodyCap, ProbeTransferLimitMs);
  probe->answered.store(arrived && response.status == 200, std::memory_order_relaxed);
  probe->finished.store(true, std::memory_order_release);
}

// Waits for one tick of the probe's wait. With the main window its timer
// ticks; without it (tests, early start-up) the thread sleeps for one tick.
bool WaitForProbeTick(bool timerRunning, std::vector<HeldEvent>& kept) {
  if (timerRunning) {
    if (WaitForEvent(-1) == TimerEvent && CurrentEventWindow() == ProbeWindow && CurrentEventTimer() == ProbeTimer) {
      return true;
    }
    HoldCurrentEvent(kept);
    return false;
  }
  while (WaitForEvent(0) != NoEvent) HoldCurrentEvent(kept);
  std::this_thread::sleep_for(std::chrono::milliseconds(WebAddresses.TickMs));
  return true;
}

int64_t ParseVersionNumber(const std::string& part) {
  int64_t value = 0;
  return ParseIntegerChecked(part, value) ? value : 0;
}

std::string TrimVersionText(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

ProgramEndHook EndHook = EndProgram;

// The probe started by StartProbeInBackground, and when; none while null.
std::shared_ptr<ProbeResult> BackgroundProbe;
int64_t BackgroundProbeStart = 0;

std::shared_ptr<ProbeResult> LaunchProbe() {
  SetHttpTimeout(HttpTimeout());  // sets up the HTTP client here, never first on the probe's thread
  auto probe = std::make_shared<ProbeResult>();
  std::thread(ProbeInternetThread, probe, WebAddresses.ProbeTarget).detach();
  return probe;
}

// Yes on "Go to the download page now?"; returns the answer to "Close TOLV
// before download?", or AnswerNo when the offer was declined.
int OfferDownload(const std::string& latest, const char* anew) {
  const std::string offer = std::string("\rYou are using version (V") + RunningVersion + ") but\r" + anew +
                            " new version (V" + latest + ") is available\r\rGo to the download page now?";
  if (ShowMessageBox(UpdateTitle, offer, 1) != AnswerYes) return 0;
  return ShowMessageBox(UpdateTitle, CloseFirstText, 2);
}

}  // namespace

WebAddressesRecord WebAddressesUnder(const std::string& siteRoot) {
  WebAddressesRecord addresses = DefaultWebAddresses;
  addresses.ProductSite = siteRoot;
  addresses.VersionFile = siteRoot + "TOLV_Version.txt";
  addresses.DownloadPage = siteRoot + "TOLV.html";
  addresses.ProbeTarget = siteRoot;
  return addresses;
}

void SetProgramEndHook(ProgramEndHook hook) { EndHook = hook ? hook : EndProgram; }

int IsInternetConnected() {
  const int64_t t0 = MillisecondsElapsed();
  const std::shared_ptr<ProbeResult> probe = LaunchProbe();

  const bool timerRunning = WindowExists(ProbeWindow);
  if (timerRunning) StartWindowTimer(ProbeWindow, ProbeTimer, WebAddresses.TickMs);
  std::vector<HeldEvent> kept;
  for (;;) {
    if (!WaitForProbeTick(timerRunning, kept)) continue;
    if (probe->finished.load(std::memory_order_acquire)) {
      InternetConnected = probe->answered.load(std::memory_order_relaxed) ? 1 : 0;
      break;
    }
    if (MillisecondsElapsed() - t0 > WebAddresses.GiveUpMs) {
      InternetConnected = 0;  // whatever the probe says later is not looked at
      break;
    }
  }
  if (timerRunning) StopWindowTimer(ProbeWindow, ProbeTimer);
  RequeueHeldEvents(kept);
  return InternetConnected;
}

bool StartProbeInBackground() {
  if (BackgroundProbe) return false;
  BackgroundProbeStart = MillisecondsElapsed();
  BackgroundProbe = LaunchProbe();
  return true;
}

bool CollectBackgroundProbe() {
  if (!BackgroundProbe) return false;
  if (BackgroundProbe->finished.load(std::memory_order_acquire)) {
    InternetConnected = BackgroundProbe->answered.load(std::memory_order_relaxed) ? 1 : 0;
  } else if (MillisecondsElapsed() - BackgroundProbeStart > WebAddresses.GiveUpMs) {
    InternetConnected = 0;  // whatever the probe says later is not looked at
  } else {
    return false;
  }
  BackgroundProbe.reset();
  return true;
}

bool BackgroundProbeRunning() { return BackgroundProbe != nullptr; }

bool IsVersionText(const std::string& text) {
  const std::string t = TrimVersionText(text);
  int parts = 1;
  int digits = 0;
  for (char c : t) {
    if (c == '.') {
      if (digits == 0 || ++parts > MaxVersionParts) return false;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > MaxVersionPartDigits) return false;
    } else {
      return false;
    }
  }
  return digits > 0;
}

int CompareVersions(const std::string& a, const std::string& b) {
  const std::string ta = IsVersionText(a) ? TrimVersionText(a) : "0";
  const std::string tb = IsVersionText(b) ? TrimVersionText(b) : "0";
  const int partsA = CountTextFields(ta, ".");
  const int partsB = CountTextFields(tb, ".");
  for (int i = 1; i <= MaxVersionParts && (i <= partsA || i <= partsB); ++i) {
    const int64_t na = i <= partsA ? ParseVersionNumber(TextField(ta, i, ".")) : 0;
    const int64_t nb = i <= partsB ? ParseVersionNumber(TextField(tb, i, ".")) : 0;
    if (na != nb) return na < nb ? -1 : 1;
  }
  return 0;
}

VersionFetchResult FetchPublishedVersion(const std::string& url, std::string& latest) {
  latest.clear();
  HttpResult response;
  if (!HttpGet(url, response, VersionFileCap, WebAddresses.FetchLimitMs)) return VersionUnreachable;
  if (response.status != 200 || response.truncated || !IsVersionText(response.body)) return VersionUnreadable;
  latest = TrimVersionText(response.body);
  return VersionFetched;
}

void AutoVersionCheck(const std::string& url) {
  if (!IsInternetConnected()) {
    const int answer = ShowMessageBox("Automatic Version check Failed",
                                      "\rCan't connect to the Internet!\rDisable automatic check on startup?", 1);
    if (answer == AnswerYes) AppSettings.AutoUpdateCheck = 0;
    return;
  }
  std::string latest;
  if (FetchPublishedVersion(url, latest) != VersionFetched) return;
  if (CompareVersions(latest, RunningVersion) <= 0) return;
  const int close = OfferDownload(latest, "A");
  if (close == AnswerYes) {
    CloseForDownload();
  } else if (close == AnswerNo || close == AnswerCancel) {
    OpenWebPageWhenOnline(WebAddresses.DownloadPage);
  }
}

void ManualVersionCheck(const std::string& url) {
  if (!IsInternetConnected()) {
    ShowMessageBox(CantCheckTitle, NoInternetText, 0);
    return;
  }
  std::string latest;
  const VersionFetchResult fetched = FetchPublishedVersion(url, latest);
  if (fetched == VersionUnreachable) {
    ShowMessageBox(CantCheckTitle, NoInternetText, 0);
    return;
  }
  if (fetched == VersionUnreadable) {
    ShowMessageBox(CantCheckTitle, "\rThe version file on the web site could not be read.\rPlease try again later.", 0);
    return;
  }
  const int order = CompareVersions(latest, RunningVersion);
  if (order == 0) {
    ShowMessageBox(UpdateTitle, std::string("\rYou are using the latest version (V") + RunningVersion + ")", 0);
  } else if (order < 0) {
    ShowMessageBox(UpdateTitle, std::string("\rThis is a development version (V") + RunningVersion + ")", 0);
  } else {
    const int close = OfferDownload(latest, "a");
    if (close == AnswerYes) {
      CloseForDownload();
    } else if (close == AnswerNo) {
      OpenWebPageWhenOnline(WebAddresses.DownloadPage);
    }
  }
}

void OpenWebPageWhenOnline(const std::string& address) {
  if (IsInternetConnected()) {
    OpenWebPage(address);  // the desktop's browser, never through a shell
  } else {
    ShowMessageBox("TOLV Website", NoInternetText, 0);
  }
}

void CloseForDownload() {
  // A setup that could not be saved keeps the program running (the user has
  // been told why), so that the changes are not lost; the page opens anyway.
  const bool saved = SaveCurrentSetup();
  StoreWindowPlacesAndSelections();
  SavePreferences();
  OpenWebPageWhenOnline(WebAddresses.DownloadPage);
  if (saved) EndHook();
}
