// A small HTTP server on 127.0.0.1 for the tests of the reachability probe and the
// version check: each test starts its own and tells it what to answer per path
// (a status and body, a delay, or silence). Also a port where nobody listens.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the server says for one path; a delay first when given.
struct Reply {
  std::string status = "200 OK";
  std::string body;
  int delayMs = 0;
  bool silent = false;  // accepts and never answers
};

class LoopbackServer {
 public:
  LoopbackServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 16) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~LoopbackServer() {
    ::shutdown(listenFd_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    ::close(listenFd_);
    {
      std::lock_guard<std::mutex> g(lock_);
      for (int c : open_) ::shutdown(c, SHUT_RDWR);  // lets the silent ones end
    }
    for (auto& w : workers_) w.join();  // the acceptor has ended: nobody adds workers now
  }
  bool Up() const { return port_ != 0; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Set(const std::string& path, const Reply& reply) {
    std::lock_guard<std::mutex> g(lock_);
    replies_[path] = reply;
  }
  int Requests(const std::string& path) {
    std::lock_guard<std::mutex> g(lock_);
    return counts_[path];
  }

 private:
  void AcceptLoop() {
    for (;;) {
      const int c = ::accept(listenFd_, nullptr, nullptr);
      if (c < 0) return;
      std::lock_guard<std::mutex> g(lock_);
      open_.push_back(c);
      workers_.emplace_back([this, c] { Serve(c); });
    }
  }
  void Serve(int c) {
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    const size_t a = request.find(' ') + 1;
    const std::string path = request.substr(a, request.find(' ', a) - a);
    Reply reply{"404 Not Found", "nothing here"};
    {
      std::lock_guard<std::mutex> g(lock_);
      ++counts_[path];
      auto it = replies_.find(path);
      if (it != replies_.end()) reply = it->second;
    }
    if (reply.silent) {
      while (::recv(c, buf, sizeof buf, 0) > 0) {
      }
    } else {
      if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
      const std::string text = "HTTP/1.1 " + reply.status + "\r\nContent-Length: " + std::to_string(reply.body.size()) +
                               "\r\nConnection: close\r\n\r\n" + reply.body;
      size_t off = 0;
      while (off < text.size()) {
        const ssize_t n = ::send(c, text.data() + off, text.size() - off, MSG_NOSIGNAL);
        if (n <= 0) break;
        off += static_cast<size_t>(n);
      }
    }
    std::lock_guard<std::mutex> g(lock_);
    std::erase(open_, c);
    ::close(c);
  }

  int listenFd_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex lock_;
  std::vector<std::thread> workers_;
  std::vector<int> open_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> counts_;
};

// A port on 127.0.0.1 where nobody listens.
inline std::string ClosedAddress() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}
