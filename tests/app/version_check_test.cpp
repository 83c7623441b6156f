// The version check and the reachability probe against a small HTTP server on
// 127.0.0.1 that each test starts itself; no test contacts any other address.
#include "app/version_check.h"

#include "app/later_services.h"
#include "tests/app/loopback_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/paths.h"
#include "data/preferences.h"
#include "engine/state.h"
#include "platform/base/text.h"
#include "platform/qt/gui.h"
#include "platform/qt/gui_testing.h"

namespace {

// EndCalls counts calls to the program-end hook. SetUp zeroes it and installs RecordEnd, so a test
// can assert whether a path would have ended the program (0 or 1) without the test process
// exiting.
int EndCalls = 0;
void RecordEnd() { ++EndCalls; }

// Every test of this program runs with the web addresses on a closed port of
// 127.0.0.1, so that no check started by any test (start-up included) can
// reach another machine; the tests here point them at their own server.
WebAddressesRecord OfflineAddresses() { return WebAddressesUnder(ClosedAddress()); }

class OfflineEnvironment : public ::testing::Environment {
 public:
  // A global environment's SetUp runs once before any test, so the plain TEST cases below, which
  // have no fixture, also see the closed-port addresses.
  void SetUp() override { WebAddresses = OfflineAddresses(); }
};

// The call runs during static initialisation and googletest takes ownership of the environment;
// the pointer is kept only so the call has somewhere to go.
const auto* const Offline = ::testing::AddGlobalTestEnvironment(new OfflineEnvironment);

class VersionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An overwrite flag of 0 keeps a platform already set in the environment, otherwise offscreen,
    // so no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
    setenv("no_proxy", "127.0.0.1", 1);
    ASSERT_TRUE(InitPlatform());
    InstallMessageBoxDialog();
    // Scripted dialogs log each box instead of showing it. With an empty script a question gets
    // the default answer, which the manual-check test relies on to answer offers with No.
    UseScriptedDialogs(true);
    ClearScriptedDialogs();
    // The server must be listening before its Url values are written into WebAddresses below.
    ASSERT_TRUE(server_.Up());
    std::string pattern = (std::filesystem::temp_directory_path() / "tolv-s4-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why it is handed the string's own buffer; a
    // null result fails the test before home_ is used.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The trailing slash lets file names be appended straight onto home_.
    home_ = pattern + "/";
    ASSERT_GE(ProvisionBuiltInFilesAt(home_), 0);
    ::Setup = DefaultSetup;
    AppSettings = DefaultAppSettings;
    WebAddresses = WebAddressesUnder(server_.Url("/"));
    WebAddresses.ProbeTarget = server_.Url("/home");
    WebAddresses.TickMs = 50;  // a quicker pace than the program's; the rules are the same
    server_.Set("/home", Reply{"200 OK", "<html>up</html>"});
    // Starting at 0 lets ProbeCountsOnlyStatus200 see the flag become 1.
    InternetConnected = 0;
    EndCalls = 0;
    SetProgramEndHook(RecordEnd);
  }
  void TearDown() override {
    SetProgramEndHook(nullptr);
    // TearDown undoes SetUp in reverse: the hook is removed and the addresses go back to the
    // closed port, so nothing after the test points at this test's server.
    WebAddresses = OfflineAddresses();
    UseScriptedDialogs(false);
    ClearScriptedDialogs();
    EndPlatform();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing inside TearDown.
    std::filesystem::remove_all(home_, ec);
  }
  void PublishVersion(const std::string& body) { server_.Set("/TOLV_Version.txt", Reply{"200 OK", body}); }
  std::vector<std::string> Log() const { return ScriptedDialogLog(); }

  LoopbackServer server_;
  std::string home_;
};

// For example, Box("Update TOLV", "x", 1) gives "MessageBox|Update TOLV|x|1". As used below, 0
// marks plain notices, 1 marks the yes/no offers and 2 marks the Close-first question.
std::string Box(const std::string& title, const std::string& text, int flags) {
  return "MessageBox|" + title + "|" + text + "|" + std::to_string(flags);
}

// These texts are compared byte for byte with the logged boxes, including their \r characters.
const std::string NoInternet = "\rCan't connect to the Internet!\rPlease connect and try again.";
const std::string Unreadable = "\rThe version file on the web site could not be read.\rPlease try again later.";
const std::string CloseFirst = "\rClose TOLV before download?\r(Recommended! All Data will be saved)";

// The running version is fixed at 2.4.1. The manual check writes "a" and the start-up check writes
// "A", so Offer("2.4.2", "a") reads "...but\ra new version (V2.4.2) is available...".
std::string Offer(const std::string& latest, const std::string& a) {
  return "\rYou are using version (V2.4.1) but\r" + a + " new version (V" + latest +
         ") is available\r\rGo to the download page now?";
}

}  // namespace

TEST(VersionText, ComparedNumberByNumber) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"2.4.1", "2.4.1", 0},   {"3.0", "2.4.1", 1},     {"2.4.10", "2.4.9", 1}, {"2.10.0", "2.4.1", 1},
      {"2.4.2", "2.4.1", 1},   {"2.4", "2.4.1", -1},    {"2.4", "2.4.0", 0},    {"2.3.99", "2.4", -1},
      {" 2.4.1 \r\n", "2.4.1", 0}, {"10", "9.9.9", 1},  {"0.0.1", "0", 1},      {"garbage", "2.4.1", -1},
      {"999999.0", "2.4.1", 1}, {"2.4.1.1", "2.4.1", 1},
  };
  for (const Case& c : cases) {
    const int got = CompareVersions(c.a, c.b);
    // (got > 0) - (got < 0) maps any result to -1, 0 or 1, so only the sign is checked. Each pair
    // is also checked reversed, which tests antisymmetry.
    EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " vs " << c.b;
    const int back = CompareVersions(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(VersionText, OnlyNumbersJoinedByDots) {
  // The accepted form allows one to four dot-joined parts of at most six digits each, with
  // whitespace trimmed at both ends. "123456.0" passes while "1234567" and "1.2.3.4.5" fail, and a
  // second line ("2.4.1\n2.5") is rejected.
  const char* good[] = {"2.4.1", "3", " 2.4.1 ", "2.4.1\n", "2.4.1\r\n", "2.10.0", "1.2.3.4", "123456.0"};
  const char* bad[] = {"",       "  \n",       "2..4",   ".2",        "2.",          "1.2.3.4.5",
                       "1234567", "v2.4.1",    "2.4.1 beta", "<html>2.4.1</html>", "-2.4", "2,4,1", "2.4.1\n2.5"};
  for (const char* t : good) EXPECT_TRUE(IsVersionText(t)) << t;
  for (const char* t : bad) EXPECT_FALSE(IsVersionText(t)) << t;
}

TEST_F(VersionCheckTest, ProbeCountsOnlyStatus200) {
  EXPECT_EQ(IsInternetConnected(), 1);
  EXPECT_EQ(InternetConnected, 1);
  // Only 200 counts; a redirect (301) is treated as offline like the error statuses.
  for (const char* status : {"404 Not Found", "503 Service Unavailable", "301 Moved Permanently"}) {
    server_.Set("/home", Reply{status, "no"});
    EXPECT_EQ(IsInternetConnected(), 0) << status;
  }
  WebAddresses.ProbeTarget = ClosedAddress();
  // A refused connection also gives 0.
  EXPECT_EQ(IsInternetConnected(), 0);
}

// The main window's timer paces the wait; input that arrives meanwhile is kept
// and queued again, in its order, once the wait is over.
TEST_F(VersionCheckTest, ProbeWaitsOnTheMainWindowTimerAndKeepsInput) {
  // Window 53 supplies the timer that paces the probe's wait.
  ASSERT_EQ(NewWindow(53, 0, 0, 200, 100, "main", WindowStartsHidden), 53);
  // Events are posted before the probe runs; the assertions below expect them back afterwards in
  // posting order.
  PostMenuEvent(53, 601);
  PostGadgetEvent(53, 5, LeftClick);
  PostCloseWindowEvent(53);
  EXPECT_EQ(IsInternetConnected(), 1);
  ASSERT_EQ(WaitForEvent(0), MenuEvent);
  EXPECT_EQ(CurrentEventMenuItem(), 601);
  ASSERT_EQ(WaitForEvent(0), GadgetEvent);
  EXPECT_EQ(CurrentEventGadget(), 5);
  EXPECT_EQ(CurrentEventSubKind(), LeftClick);
  ASSERT_EQ(WaitForEvent(0), CloseWindowEvent);
  EXPECT_EQ(CurrentEventWindow(), 53);
  // the timer is stopped afterwards: nothing more arrives
  std::this_thread::sleep_for(std::chrono::milliseconds(2 * WebAddresses.TickMs));
  EXPECT_EQ(WaitForEvent(0), NoEvent);
}

TEST_F(VersionCheckTest, LateAnswerDoesNotCount) {
  ASSERT_EQ(NewWindow(53, 0, 0, 200, 100, "main", WindowStartsHidden), 53);
  WebAddresses.GiveUpMs = 300;
  WebAddresses.TickMs = 100;
  // The answer is delayed 900 ms against a give-up of 300 ms, so the call returns 0. The 1200 ms
  // sleep lets the late answer arrive before the flag is checked.
  server_.Set("/home", Reply{"200 OK", "late", 900});
  EXPECT_EQ(IsInternetConnected(), 0);
  // the probe's answer arrives after the caller gave up; the flag stays as it was
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  EXPECT_EQ(InternetConnected, 0);
  // A single request shows the probe did not retry after giving up.
  EXPECT_EQ(server_.Requests("/home"), 1);

  // This reply is the hanging kind; the probe still returns 0 once GiveUpMs has passed.
  server_.Set("/home", Reply{"200 OK", "never", 0, true});
  EXPECT_EQ(IsInternetConnected(), 0);
}

// The probe without the wait: the caller collects the result when it is there, and
// a probe that hangs is given up after the same time as the waiting one.
TEST_F(VersionCheckTest, BackgroundProbeIsCollectedWhenItEnds) {
  struct Case {
    Reply reply;
    int result;
  };
  const Case cases[] = {{Reply{"200 OK", "up"}, 1}, {Reply{"503 Service Unavailable", "down"}, 0},
                        {Reply{"200 OK", "", 0, true}, 0}};
  WebAddresses.GiveUpMs = 600;
  for (const Case& c : cases) {
    server_.Set("/home", c.reply);
    // Starting from the opposite value proves the collect step wrote the result.
    InternetConnected = c.result == 1 ? 0 : 1;  // the opposite, so the change shows
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(StartProbeInBackground());
    // Starting must return well inside the 600 ms give-up time, so it does not wait for the
    // answer.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
    EXPECT_TRUE(BackgroundProbeRunning());
    EXPECT_FALSE(StartProbeInBackground());  // one at a time
    bool collected = false;
    // Polling lasts at most 100 × 20 ms = 2 s, long enough for the hanging case to be given up at
    // 600 ms and then collected.
    for (int i = 0; i < 100 && !collected; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      collected = CollectBackgroundProbe();
    }
    ASSERT_TRUE(collected);
    EXPECT_EQ(InternetConnected, c.result);
    EXPECT_FALSE(BackgroundProbeRunning());
    EXPECT_FALSE(CollectBackgroundProbe());  // once only
  }
}

TEST_F(VersionCheckTest, ManualCheckReportsEveryOutcome) {
  struct Case {
    Reply reply;
    std::string expected;  // the one box shown
  };
  // A 1 MiB body of digits is expected to be reported as unreadable, like the other bodies that
  // are not version text.
  const std::string huge(1 << 20, '2');
  // Equal after trimming gives "latest", older or shorter gives "development version", newer gives
  // an offer with flag 1, and a non-200 status or non-version body gives Unreadable.
  const Case cases[] = {
      {{"200 OK", "2.4.1"}, Box("Update TOLV", "\rYou are using the latest version (V2.4.1)", 0)},
      {{"200 OK", "  2.4.1 \r\n"}, Box("Update TOLV", "\rYou are using the latest version (V2.4.1)", 0)},
      {{"200 OK", "2.4"}, Box("Update TOLV", "\rThis is a development version (V2.4.1)", 0)},
      {{"200 OK", "2.3.9"}, Box("Update TOLV", "\rThis is a development version (V2.4.1)", 0)},
      {{"200 OK", "2.4.2"}, Box("Update TOLV", Offer("2.4.2", "a"), 1)},
      {{"200 OK", "2.10.0\n"}, Box("Update TOLV", Offer("2.10.0", "a"), 1)},
      {{"200 OK", "3.0"}, Box("Update TOLV", Offer("3.0", "a"), 1)},
      {{"200 OK", "<html>Moved</html>"}, Box("Can't check TOLV version", Unreadable, 0)},
      {{"200 OK", ""}, Box("Can't check TOLV version", Unreadable, 0)},
      {{"404 Not Found", "2.4.2"}, Box("Can't check TOLV version", Unreadable, 0)},
      {{"200 OK", huge}, Box("Can't check TOLV version", Unreadable, 0)},
  };
  for (const Case& c : cases) {
    server_.Set("/TOLV_Version.txt", c.reply);
    ClearScriptedDialogs();
    const int before = server_.Requests("/TOLV_Version.txt");
    ManualVersionCheck(WebAddresses.VersionFile);  // offers are answered No by the empty script
    ASSERT_EQ(Log().size(), 1u) << c.reply.body.substr(0, 20);
    EXPECT_EQ(Log()[0], c.expected);
    EXPECT_EQ(server_.Requests("/TOLV_Version.txt"), before + 1);  // fetched once
  }
  // No case here reached a path that ends the program.
  EXPECT_EQ(EndCalls, 0);
}

TEST_F(VersionCheckTest, ManualCheckWithoutInternetOrServer) {
  server_.Set("/home", Reply{"503 Service Unavailable", ""});
  PublishVersion("2.4.2");
  ManualVersionCheck(WebAddresses.VersionFile);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], Box("Can't check TOLV version", NoInternet, 0));
  EXPECT_EQ(server_.Requests("/TOLV_Version.txt"), 0);  // not asked without the Internet

  server_.Set("/home", Reply{"200 OK", "up"});
  ClearScriptedDialogs();
  // With the probe up but the version address refused, the same no-Internet box is shown.
  ManualVersionCheck(ClosedAddress());
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], Box("Can't check TOLV version", NoInternet, 0));
}

TEST_F(VersionCheckTest, StartUpCheckIsQuietUnlessThereIsNews) {
  const std::string huge(1 << 20, '9');
  // None of these shows a box at start-up: same or older versions, unreadable bodies and error
  // statuses all stay silent.
  for (const Reply& quiet : {Reply{"200 OK", "2.4.1"}, Reply{"200 OK", "2.4"}, Reply{"200 OK", "1.9.9\n"},
                             Reply{"200 OK", "garbage"}, Reply{"404 Not Found", "2.5.0"}, Reply{"200 OK", huge}}) {
    server_.Set("/TOLV_Version.txt", quiet);
    ClearScriptedDialogs();
    AutoVersionCheck(WebAddresses.VersionFile);
    EXPECT_TRUE(Log().empty()) << quiet.body.substr(0, 20);
  }
  // A refused version address stays silent too and never reaches the server.
  AutoVersionCheck(ClosedAddress());
  EXPECT_TRUE(Log().empty());

  PublishVersion("2.4.2");
  AutoVersionCheck(WebAddresses.VersionFile);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], Box("Update TOLV", Offer("2.4.2", "A"), 1));
  // Six quiet replies plus the 2.4.2 fetch make 7; the check on the closed address is not counted.
  EXPECT_EQ(server_.Requests("/TOLV_Version.txt"), 7);  // one per check that reached the server
}

TEST_F(VersionCheckTest, StartUpCheckWithoutInternetOffersToSwitchItselfOff) {
  server_.Set("/home", Reply{"404 Not Found", ""});
  const std::string failed =
      Box("Automatic Version check Failed", "\rCan't connect to the Internet!\rDisable automatic check on startup?", 1);
  // The empty script answers No, so the setting stays on.
  AutoVersionCheck(WebAddresses.VersionFile);  // No
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], failed);
  EXPECT_EQ(AppSettings.AutoUpdateCheck, 1);

  QueueMessageBoxAnswer(AnswerYes);
  AutoVersionCheck(WebAddresses.VersionFile);
  // Answering Yes switches the start-up check off. In both runs the failed probe means the version
  // file is never requested.
  EXPECT_EQ(AppSettings.AutoUpdateCheck, 0);
  EXPECT_EQ(server_.Requests("/TOLV_Version.txt"), 0);
}

// Yes to the offer, then each answer to "Close TOLV before download?".
TEST_F(VersionCheckTest, AnswersToTheDownloadOffer) {
  PublishVersion("2.5.0");
  const std::string opened = "OpenWebPage|" + WebAddresses.DownloadPage;
  struct Case {
    bool manual;
    int answer;
    bool opens;
  };
  // After Yes to the offer, only Cancel in the manual check skips opening the page; Cancel in the
  // start-up check still opens it.
  const Case cases[] = {
      {false, AnswerNo, true}, {false, AnswerCancel, true}, {true, AnswerNo, true}, {true, AnswerCancel, false},
  };
  for (const Case& c : cases) {
    ClearScriptedDialogs();
    QueueMessageBoxAnswer(AnswerYes);
    QueueMessageBoxAnswer(c.answer);
    if (c.manual) {
      ManualVersionCheck(WebAddresses.VersionFile);
    } else {
      AutoVersionCheck(WebAddresses.VersionFile);
    }
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[1], Box("Update TOLV", CloseFirst, 2));
    EXPECT_EQ(Log().size(), c.opens ? 3u : 2u) << c.manual << " " << c.answer;
    if (c.opens && Log().size() == 3) {
      EXPECT_EQ(Log()[2], opened);
    }
  }
  // Neither No nor Cancel ends the program.
  EXPECT_EQ(EndCalls, 0);
}

TEST_F(VersionCheckTest, CloseBeforeDownloadSavesOpensAndEnds) {
  PublishVersion("2.5.0");
  ::Setup.MV = 812.5f;
  // Known values are set so the files written on the way out can be checked.
  AppSettings.NRUNS = 7;
  for (bool manual : {false, true}) {
    // Removing both files first means their existence afterwards proves this path wrote them.
    std::filesystem::remove(AppPaths.DataFolder + ::Setup.setupFileName);
    std::filesystem::remove(AppPaths.PrefsFolder + PreferencesFileName);
    ClearScriptedDialogs();
    EndCalls = 0;
    QueueMessageBoxAnswer(AnswerYes);
    QueueMessageBoxAnswer(AnswerYes);
    if (manual) {
      ManualVersionCheck(WebAddresses.VersionFile);
    } else {
      AutoVersionCheck(WebAddresses.VersionFile);
    }
    EXPECT_EQ(EndCalls, 1);
    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[2], "OpenWebPage|" + WebAddresses.DownloadPage);
    EXPECT_TRUE(FileExists(AppPaths.DataFolder + ::Setup.setupFileName));
    const std::string prefs = AppPaths.PrefsFolder + PreferencesFileName;
    ASSERT_TRUE(FileExists(prefs));
    // Zeroing before loading shows that 7 came from the file, unchanged by this exit.
    AppSettings.NRUNS = 0;
    LoadPreferences();
    EXPECT_EQ(AppSettings.NRUNS, 7);  // the run is not counted on this way out
  }
}

// A setup that cannot be written is not thrown away by ending the program.
TEST_F(VersionCheckTest, CloseBeforeDownloadKeepsRunningWhenTheSetupCannotBeSaved) {
  PublishVersion("2.5.0");
  ::Setup.setupFileName = "Blocked.dat";
  // A directory at the file's path makes the setup write fail.
  std::filesystem::create_directories(AppPaths.DataFolder + "Blocked.dat");  // a folder where the file should go
  QueueMessageBoxAnswer(AnswerYes);
  QueueMessageBoxAnswer(AnswerYes);
  ManualVersionCheck(WebAddresses.VersionFile);
  EXPECT_EQ(EndCalls, 0);
  // The four entries are the offer, the Close-first question, the not-saved notice and the opened
  // page; the program keeps running.
  ASSERT_EQ(Log().size(), 4u);
  EXPECT_NE(Log()[2].find("MessageBox|Setup not saved|"), std::string::npos) << Log()[2];
  EXPECT_EQ(Log()[3], "OpenWebPage|" + WebAddresses.DownloadPage);
}

TEST_F(VersionCheckTest, WebPageOnlyWhenOnline) {
  // SetUp's probe answers 200, so the page opens without a box.
  OpenWebPageWhenOnline(WebAddresses.ProductSite);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], "OpenWebPage|" + WebAddresses.ProductSite);

  ClearScriptedDialogs();
  // With the probe refused, the page is not opened and a no-Internet box with its own title is
  // shown.
  WebAddresses.ProbeTarget = ClosedAddress();
  OpenWebPageWhenOnline(WebAddresses.ProductSite);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0], Box("TOLV Website", NoInternet, 0));
}

TEST(WebAddresses, EveryDefaultIsHttps) {
  for (const std::string& a : {DefaultWebAddresses.ProductSite, DefaultWebAddresses.VersionFile,
                               DefaultWebAddresses.DownloadPage, DefaultWebAddresses.ProbeTarget}) {
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(a.rfind("https://", 0), 0u) << a;
  }
  EXPECT_EQ(DefaultWebAddresses.VersionFile, DefaultWebAddresses.ProductSite + "TOLV_Version.txt");
  EXPECT_EQ(DefaultWebAddresses.DownloadPage, DefaultWebAddresses.ProductSite + "TOLV.html");
  // WebAddressesUnder appends the fixed file names to the base, and the probe target is the base
  // itself.
  const WebAddressesRecord local = WebAddressesUnder("http://127.0.0.1:9/");
  EXPECT_EQ(local.VersionFile, "http://127.0.0.1:9/TOLV_Version.txt");
  EXPECT_EQ(local.DownloadPage, "http://127.0.0.1:9/TOLV.html");
  EXPECT_EQ(local.ProbeTarget, "http://127.0.0.1:9/");
  EXPECT_EQ(DefaultWebAddresses.GiveUpMs, 2000);
  // The program's tick is 250 ms, compared with the 50 ms used by the fixture.
  EXPECT_EQ(DefaultWebAddresses.TickMs, 250);
}
