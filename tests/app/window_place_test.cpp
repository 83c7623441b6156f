// The main window's place on a desktop, as the user meets it: the program itself runs on a
// home folder of its own under an X server (Xvfb) with a window manager (openbox) that frames
// its windows. The user moves the window over the screen's top left corner, quits, and starts
// the program twice more: it opens in that corner each time, not centred (and where it was
// left when that is away from the edges).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/text.h"
#include "shell_test_home.h"

namespace {

// What a command prints on its standard output.
std::string OutputOf(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// Polls until done() holds, at most limit seconds (a busy machine may be slow to start a
// program or to draw a window). True when it held.
bool WaitUntil(const std::function<bool()>& done, int limit = 60) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limit);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The number after `label` in text; -99999 when it is not there.
int NumberAfter(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -99999 : std::atoi(text.c_str() + at + label.size());
}

// Whether the main thread of the process waits for input in its event loop: blocked in a
// poll of more than one descriptor (the window system's and the loop's own; a wait for the
// X server's reply polls its one connection).
bool WaitsForInput(pid_t process) {
  std::ifstream in("/proc/" + std::to_string(process) + "/syscall");
  long call = -1;
  std::string descriptors, count;
  if (!(in >> call >> descriptors >> count)) return false;  // "running"
#ifdef SYS_poll
  if (call == SYS_poll) return std::stoul(count, nullptr, 16) > 1;
#endif
  return call == SYS_ppoll && std::stoul(count, nullptr, 16) > 1;
}

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << ", " << p.y << ")"; }

class WindowPlaceOnADesktop : public ProgramTest {
 protected:
  pid_t server = -1, manager = -1, program = -1;
  std::string display;  // ":n"

  void SetUp() override {
    ProgramTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(StartWindowManager());
  }
  void TearDown() override {
    // the server ended as it ends on a logout, removing its lock and socket
    for (pid_t* p : {&program, &manager, &server}) {
      if (*p <= 0) continue;
      ::kill(*p, SIGTERM);
      if (!WaitUntil([&] { return ::waitpid(*p, nullptr, WNOHANG) == *p; })) {
        ::kill(*p, SIGKILL);
        ::waitpid(*p, nullptr, 0);
      }
      *p = -1;
    }
    ProgramTest::TearDown();
  }

  // Runs an X program on the test's display; what it prints.
  std::string X(const std::string& command) { return OutputOf("DISPLAY=" + display + " " + command + " 2>/dev/null"); }

  // Starts a program found on the PATH with `settings` added to this process's environment,
  // its standard output and error output to the file `output` (appended). Only calls that are
  // safe after a fork run in the child.
  pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& settings,
              const std::string& output) {
    std::vector<std::string> environment(settings);
    for (char** e = environ; *e; ++e) {
      const std::string name = std::string(*e).substr(0, std::string(*e).find('=') + 1);
      const bool replaced = std::any_of(settings.begin(), settings.end(),
                                        [&](const std::string& s) { return s.rfind(name, 0) == 0; });
      if (!replaced) environment.push_back(*e);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ResetSignalsForProgram();
      ::execvpe(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    return child;
  }
  std::string Output() { return home + "output.txt"; }

  // A screen of 1280 x 1024 on the first free display, which the server names once it listens.
  void StartServer() {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    server = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                   {}, Output());
    ::close(ready[1]);
    ASSERT_GT(server, 0);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 60000) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb named no display\n" << FileBytes(Output());
    display = ":" + number;
  }

  // openbox, running once it has said so on the screen's root window.
  void StartWindowManager() {
    manager = Spawn({"openbox"}, {"DISPLAY=" + display}, Output());
    ASSERT_GT(manager, 0);
    ASSERT_TRUE(WaitUntil([&] { return X("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; }))
        << "openbox did not start\n" << FileBytes(Output());
  }

  // The program as the desktop starts it, on the test's display, until its main window is
  // shown in the window manager's frame and the program waits for the user (a move made while
  // it still lays the window out may be undone, as on any desktop); that window's id.
  std::string window;
  void StartProgram() {
    program = Spawn({TOLV_PROGRAM}, {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"}, Output());
    ASSERT_GT(program, 0);
    const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(program) + " --name '^TOLV'";
    ASSERT_TRUE(WaitUntil([&] {
      std::istringstream(X(search)) >> window;
      return !window.empty() && X("xprop -id " + window + " _NET_FRAME_EXTENTS").find(" = ") != std::string::npos;
    })) << "no main window shown\n" << FileBytes(Output());
    ASSERT_TRUE(WaitUntil([&] { return WaitsForInput(program); })) << "the start did not end";
  }

  // Where the main window's inner area lies on the screen, as the X server has it.
  Point Inner() {
    const std::string info = X("xwininfo -id " + window);
    return {NumberAfter(info, "Absolute upper-left X:"), NumberAfter(info, "Absolute upper-left Y:")};
  }
  // The window manager's frame around it: how far the inner area lies from the frame's
  // top left corner.
  Point FrameBorder() {
    const std::string extents = X("xprop -id " + window + " _NET_FRAME_EXTENTS");  // left, right, top, bottom
    int left = 0, right = 0, top = 0;
    const size_t values = extents.find(" = ");
    if (values != std::string::npos) std::sscanf(extents.c_str() + values, " = %d, %d, %d", &left, &right, &top);
    return {left, top};
  }
  // Where the frame's top left corner is.
  Point Frame() {
    const Point inner = Inner(), border = FrameBorder();
    return {inner.x - border.x, inner.y - border.y};
  }

  // The user moves the frame's top left corner to `to`.
  void MoveTo(const Point& to) {
    X("xdotool windowmove " + window + " " + std::to_string(to.x) + " " + std::to_string(to.y));
    ASSERT_TRUE(WaitUntil([&] { return Frame() == to; })) << Frame();
  }

  // Ctrl+Q, given to the main window; the program writes its preferences and ends.
  void Quit() {
    X("xdotool windowactivate " + window);
    ASSERT_TRUE(WaitUntil([&] { return std::stol("0" + X("xdotool getactivewindow")) == std::stol(window); }));
    X("xdotool key ctrl+q");
    int status = -1;
    ASSERT_TRUE(WaitUntil([&] { return ::waitpid(program, &status, WNOHANG) == program; })) << "the quit did not end";
    program = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << FileBytes(Output());
  }

  std::string SavedPlace() {
    std::string place;
    for (const std::string& line : SplitLines(FileBytes(AppPaths.PrefsFolder + PreferencesFileName)))
      if (line.rfind("winX(0)", 0) == 0 || line.rfind("winY(0)", 0) == 0) place += line + " ";
    return place;
  }
};

// Over the corner as a move by the keyboard or with Alt leaves the frame (its title bar above
// the screen), and as a drag by the title bar into the corner leaves it (the border past the
// left edge): each start after it opens the window's frame in the corner, start after start.
// Away from the edges it opens where it was left.
TEST_F(WindowPlaceOnADesktop, AWindowOpensWhereItWasLeftStartAfterStart) {
  struct Move {
    const char* what;
    Point to;     // the frame's top left corner, where the user leaves it
    Point opens;  // where it is at each start after
  };
  const Move moves[] = {
      {"the title bar above the screen", {-1, -20}, {0, 0}},
      {"the border past the left edge", {-1, 0}, {0, 0}},
      {"away from the edges", {40, 30}, {40, 30}},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.what);
    WriteQuietPreferences();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(MoveTo(move.to));
    ASSERT_NO_FATAL_FAILURE(Quit());
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start) + " after the move, the file holding " + SavedPlace());
      ASSERT_NO_FATAL_FAILURE(StartProgram());
      EXPECT_EQ(Frame(), move.opens);
      ASSERT_NO_FATAL_FAILURE(Quit());
    }
  }
}

}  // namespace
