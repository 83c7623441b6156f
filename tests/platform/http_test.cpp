// HTTP tests talk only to servers on 127.0.0.1 that the tests start themselves.
#include "platform/base/http.h"

#include "tests/installed_tool.h"
#include "tests/platform/scratch.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// A listening socket on 127.0.0.1 with a free port (0 on failure).
int ListenLocal(int& port) {
  // Binding port 0 lets the system choose a free port, and getsockname reads the chosen one back
  // into addr; len must start at the size of addr for that. On any failure the socket is closed,
  // -1 is returned and port is left unchanged.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

// send may take fewer bytes than asked, so this loops until all are out. MSG_NOSIGNAL turns a
// write to a closed peer into an error instead of SIGPIPE. Any error just stops sending.
void SendAll(int fd, const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    const ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return;
    off += static_cast<size_t>(n);
  }
}

// Response("200 OK", "hello") gives "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection:
// close\r\n\r\nhello". extra must carry its own "\r\n" because it goes just before the blank line
// that ends the headers.
std::string Response(const std::string& status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
         extra + "\r\n" + body;
}

// How many requests for "/hang" the servers have read so far.
std::atomic<int> HangingRequests{0};

// A tiny HTTP/1.1 server, one thread per connection.
struct LocalServer {
  int listenFd = -1;
  int port = 0;
  std::thread acceptor;
  // Guards workers, which the acceptor thread appends to while the destructor may be joining them.
  std::mutex lock;
  std::vector<std::thread> workers;

  LocalServer() {
    listenFd = ListenLocal(port);
    if (listenFd >= 0) acceptor = std::thread([this] { AcceptLoop(); });
  }
  // Shutting down the listening socket makes the blocked accept fail, which ends AcceptLoop so the
  // join can return. The workers are joined last, so destruction waits until every connection is
  // served or, for "/hang", until its client closes.
  ~LocalServer() {
    ::shutdown(listenFd, SHUT_RDWR);
    if (acceptor.joinable()) acceptor.join();
    ::close(listenFd);
    std::lock_guard<std::mutex> g(lock);
    for (auto& w : workers) w.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // Each accepted connection gets its own worker thread. The loop ends only when accept fails.
  void AcceptLoop() {
    for (;;) {
      const int c = ::accept(listenFd, nullptr, nullptr);
      if (c < 0) return;
      std::lock_guard<std::mutex> g(lock);
      workers.emplace_back([c] { Serve(c); });
    }
  }

  static void Serve(int c) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    const size_t a = request.find(' ') + 1;
    const std::string path = request.substr(a, request.find(' ', a) - a);
    if (path == "/ok") SendAll(c, Response("200 OK", "hello"));
    else if (path == "/big") SendAll(c, Response("200 OK", std::string(1 << 20, 'z')));
    else if (path == "/redirect") SendAll(c, Response("302 Found", "", "Location: /ok\r\n"));
    else if (path.rfind("/go?", 0) == 0) SendAll(c, Response("302 Found", "", "Location: " + path.substr(4) + "\r\n"));
    else if (path == "/loop") SendAll(c, Response("302 Found", "", "Location: /loop\r\n"));
    else if (path == "/elsewhere") SendAll(c, Response("302 Found", "", "Location: file:///etc/passwd\r\n"));
    else if (path == "/hang") {
      // Counted before the silent wait so a test can tell that the request reached the server.
      ++HangingRequests;
      while (::recv(c, buf, sizeof buf, 0) > 0) {
      }  // says nothing until the client gives up
    } else SendAll(c, Response("404 Not Found", "nope"));
    ::close(c);
  }
};

// Local traffic must never go through a proxy from the environment.
void NoProxies() {
  // Both spellings of each proxy variable are removed. no_proxy also makes any remaining proxy
  // setting skip 127.0.0.1.
  for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
}

}  // namespace

TEST(Http, StatusBodyAndRedirects) {
  NoProxies();
  LocalServer server;
  ASSERT_GE(server.listenFd, 0);
  HttpResult r;
  EXPECT_TRUE(HttpGet(server.Url("/ok"), r));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(r.error, 0);

  EXPECT_TRUE(HttpGet(server.Url("/missing"), r));
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.body, "nope");

  EXPECT_TRUE(HttpGet(server.Url("/redirect"), r));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello");

  // "/loop" redirects to itself, so the request can only end at the redirect limit.
  EXPECT_FALSE(HttpGet(server.Url("/loop"), r));
  EXPECT_EQ(r.error, CURLE_TOO_MANY_REDIRECTS);
  // "/elsewhere" points to a file: address, and following it is refused. The body stays empty
  // because the 302 response carries none.
  EXPECT_FALSE(HttpGet(server.Url("/elsewhere"), r));  // only http and https are followed
  EXPECT_NE(r.error, 0);
  EXPECT_TRUE(r.body.empty());
}

// A secure request is never redirected to plain HTTP; a plain one may go either way.
TEST(Http, RedirectSchemesFollowTheFirstAddress) {
  const struct {
    const char* url;
    const char* allowed;
  } cases[] = {
      {"https://www.example.com/version.txt", "https"},
      {"HTTPS://www.example.com/", "https"},
      {"http://www.example.com/version.txt", "http,https"},
      {"HTTP://www.example.com/", "http,https"},
      {"", "http,https"},
  };
  // The answer depends on the scheme, whatever its case. An empty address gets the plain-HTTP set.
  for (const auto& c : cases) EXPECT_STREQ(RedirectProtocolsFor(c.url), c.allowed) << c.url;
}

// From a plain address a redirect to https is followed: the request goes on to the
// https address (a closed local port, so it cannot connect) instead of being refused
// as an unsupported scheme.
TEST(Http, PlainRequestFollowsRedirectToHttps) {
  NoProxies();
  LocalServer server;
  ASSERT_GE(server.listenFd, 0);
  // The port was free a moment ago and nothing listens on it now. CURLE_COULDNT_CONNECT therefore
  // shows that the redirect to https was followed, not refused as an unsupported protocol.
  int closedPort = 0;
  const int probe = ListenLocal(closedPort);
  ASSERT_GE(probe, 0);
  ::close(probe);
  HttpResult r;
  const std::string secure = "https://127.0.0.1:" + std::to_string(closedPort) + "/ok";
  EXPECT_FALSE(HttpGet(server.Url("/go?" + secure), r));
  EXPECT_EQ(r.error, CURLE_COULDNT_CONNECT) << r.errorText;
  // The same route, redirecting to a plain address, shows that plain to plain is followed too.
  EXPECT_TRUE(HttpGet(server.Url("/go?" + server.Url("/ok")), r));
  EXPECT_EQ(r.body, "hello");
}

TEST(Http, BodyIsCapped) {
  NoProxies();
  LocalServer server;
  ASSERT_GE(server.listenFd, 0);
  HttpResult r;
  // With no cap given, the 1 MiB body is cut to 64 KiB. The call still succeeds and sets
  // truncated.
  EXPECT_TRUE(HttpGet(server.Url("/big"), r));
  EXPECT_EQ(r.status, 200);
  EXPECT_TRUE(r.truncated);
  EXPECT_EQ(r.body.size(), 64u * 1024u);
  EXPECT_TRUE(HttpGet(server.Url("/big"), r, 100));
  EXPECT_EQ(r.body, std::string(100, 'z'));
  // A 2 MiB cap exceeds the 1 MiB body, so all of it arrives untruncated.
  EXPECT_TRUE(HttpGet(server.Url("/big"), r, size_t{2} << 20));
  EXPECT_FALSE(r.truncated);
  EXPECT_EQ(r.body.size(), size_t{1} << 20);
}

TEST(Http, FailuresAreReported) {
  NoProxies();
  int port = 0;
  const int fd = ListenLocal(port);
  ASSERT_GE(fd, 0);
  ::close(fd);  // nobody listens there now
  HttpResult r;
  EXPECT_FALSE(HttpGet("http://127.0.0.1:" + std::to_string(port) + "/", r));
  EXPECT_EQ(r.error, CURLE_COULDNT_CONNECT);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.errorText.empty());

  LocalServer server;
  ASSERT_GE(server.listenFd, 0);
  // The body cap is 1024 and the time limit 300 ms. The silent "/hang" route makes the limit fire.
  EXPECT_FALSE(HttpGet(server.Url("/hang"), r, 1024, 300));
  EXPECT_EQ(r.error, CURLE_OPERATION_TIMEDOUT);

  EXPECT_FALSE(HttpGet("ftp://127.0.0.1:1/", r));
  EXPECT_EQ(r.error, CURLE_UNSUPPORTED_PROTOCOL);
  EXPECT_FALSE(HttpGet("not a url", r));

  // A zero timeout reads back as 1, so it is raised rather than kept as zero.
  SetHttpTimeout(0);
  EXPECT_EQ(HttpTimeout(), 1);
  SetHttpTimeout(2500);
  EXPECT_EQ(HttpTimeout(), 2500);
}

// Requests waiting on a silent server end when they are dropped, long before their own
// limit (a minute here), and report why; a request made afterwards goes through.
TEST(Http, DroppedRequestsEndWhileTheServerStaysSilent) {
  NoProxies();
  LocalServer server;
  ASSERT_GE(server.listenFd, 0);
  // HangingRequests is shared by every test in the process, so progress is measured from this
  // starting value.
  const int before = HangingRequests.load();
  std::vector<HttpResult> results(3);
  // -1 marks a thread that has not finished. 0 or 1 is what its HttpGet returned.
  std::vector<int> done(3, -1);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { done[i] = HttpGet(server.Url("/hang"), results[i], 1024, 60000) ? 1 : 0; });
  // Waits up to 6000 × 5 ms = 30 s for all three requests to reach the server, so the drop hits
  // transfers that are really in flight.
  for (int wait = 0; wait < 6000 && HangingRequests.load() < before + 3; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(HangingRequests.load(), before + 3);  // all three are out, waiting
  DropHttpTransfers();
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(done[i], 0) << i;
    EXPECT_EQ(results[i].error, CURLE_ABORTED_BY_CALLBACK) << i << ": " << results[i].errorText;
    EXPECT_EQ(results[i].status, 0) << i;
  }
  // A request after the drop still succeeds, so dropping does not leave later transfers refused.
  HttpResult later;
  EXPECT_TRUE(HttpGet(server.Url("/ok"), later));
  EXPECT_EQ(later.body, "hello");
}

TEST(Http, WorksFromWorkerThreads) {
  NoProxies();
  LocalServer server;
  ASSERT_GE(server.listenFd, 0);
  std::atomic<int> good{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&] {
      HttpResult r;
      if (HttpGet(server.Url("/ok"), r) && r.status == 200 && r.body == "hello") ++good;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good.load(), 6);
}

namespace {
// stdout and stderr go to /dev/null, and posix_spawnp looks argv[0] up on PATH. With background
// set, the pid is stored and 0 returned at once, and the caller must reap it. Otherwise the result
// is the exit code, or -1 when spawning fails or the child ends by a signal.
int RunProgram(const std::vector<std::string>& args, pid_t* background = nullptr) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  if (background) {
    *background = pid;
    return 0;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True once something accepts connections on the loopback port. Used to poll for a server to come
// up.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

TEST(Http, SelfSignedCertificateIsRefused) {
  NoProxies();
  ScratchFolder s;
  const std::string key = s.path + "key.pem", cert = s.path + "cert.pem";
  ASSERT_TRUE(ToolInstalled("openssl", "openssl"));
  ASSERT_EQ(RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "1",
           "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}),
            0)
      << "openssl could not make a test certificate";
  int port = 0;
  // A free port is picked and released for openssl s_server to take.
  const int probe = ListenLocal(port);
  ASSERT_GE(probe, 0);
  ::close(probe);
  pid_t server = 0;
  ASSERT_EQ(RunProgram({"openssl", "s_server", "-quiet", "-www", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                 cert, "-key", key},
                &server),
            0);
  bool up = false;
  // Polls up to 100 × 50 ms = 5 s.
  for (int i = 0; i < 100 && !up; ++i) {  // wait for the server to listen (not a timing check)
    up = Accepts(port);
    if (!up) ::usleep(50000);
  }
  HttpResult r;
  // The request is made only if the server came up. The server is killed and reaped before any
  // ASSERT, because a failing ASSERT returns early and would leave it running.
  const bool got = up && HttpGet("https://127.0.0.1:" + std::to_string(port) + "/", r);
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  ASSERT_TRUE(up) << "the local TLS server did not start";
  EXPECT_FALSE(got);
  // The certificate is self-signed, not issued by a trusted authority, so peer verification fails
  // before any HTTP status arrives.
  EXPECT_EQ(r.error, CURLE_PEER_FAILED_VERIFICATION);
  EXPECT_EQ(r.status, 0);
}
