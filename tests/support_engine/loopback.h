#pragma once
// For tests that talk to a real server on loopback. Real sockets wait on real time: every wait here is
// bounded, and the bound is generous enough for a sanitized build on a busy two-core machine, so a slow
// machine makes these tests slower, never red.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::seconds kSocketPatience{60};

// Calls `ready` until it holds (true) or kSocketPatience has passed (false).
inline bool WaitFor(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + kSocketPatience;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs a bound server's accept loop on its own thread and returns once it is listening (is_running()
// turns true only inside listen). A server that never gets there fails the test and yields no thread.
template <class Server>
std::thread StartListening(Server& server) {
  std::thread thread([&server] { server.listen_after_bind(); });
  if (!WaitFor([&] { return server.is_running(); })) {
    server.stop();
    thread.join();
    ADD_FAILURE() << "the loopback server did not start listening within " << kSocketPatience.count() << " s";
    return {};
  }
  return thread;
}

// A TCP socket bound to a free loopback port, listening when asked: the socket and its port, or -1 and a
// test failure saying so.
inline int BindLoopback(bool listen, int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      (listen && ::listen(fd, 8) != 0) || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << (listen ? "cannot listen on loopback" : "cannot hold a closed loopback port");
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// A client socket connected to loopback `port`, or -1.
inline int ConnectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A loopback port that refuses connections for as long as this lives: bound, so no other server can take
// it meanwhile, but not listening.
class ClosedPort {
 public:
  ClosedPort() { fd_ = BindLoopback(false, port_); }
  ~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace testsupport
