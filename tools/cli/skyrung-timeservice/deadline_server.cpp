#include "deadline_server.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until `sock` is ready for `events` or `until` has passed.
bool WaitFor(socket_t sock, short events, Clock::time_point until) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{sock, events, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

void Address(socket_t sock, bool peer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* any = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? ::getpeername(sock, any, &length) : ::getsockname(sock, any, &length)) != 0) return;
  std::array<char, NI_MAXHOST> host{};
  std::array<char, NI_MAXSERV> service{};
  if (::getnameinfo(any, length, host.data(), host.size(), service.data(), service.size(),
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = host.data();
  port = std::atoi(service.data());
}

// A connection's socket whose reads all end at one deadline, and whose writes each wait at most the
// server's write timeout. Reads are buffered: the request is read a line at a time, a byte per call.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(socket_t sock, Clock::time_point deadline, std::chrono::microseconds writeTimeout)
      : _sock(sock), _deadline(deadline), _writeTimeout(writeTimeout) {}

  bool is_readable() const override { return _next < _end || WaitFor(_sock, POLLIN, _deadline); }
  bool is_writable() const override { return WaitFor(_sock, POLLOUT, Clock::now() + _writeTimeout); }

  ssize_t read(char* ptr, size_t size) override {
    if (_next == _end) {
      if (!is_readable()) return -1;
      ssize_t n;
      do n = ::recv(_sock, _buffer.data(), _buffer.size(), 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      _next = 0;
      _end = static_cast<size_t>(n);
    }
    const size_t taken = std::min(size, _end - _next);
    std::memcpy(ptr, _buffer.data() + _next, taken);
    _next += taken;
    return static_cast<ssize_t>(taken);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    ssize_t n;
    do n = ::send(_sock, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(_sock, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(_sock, false, ip, port); }
  socket_t socket() const override { return _sock; }

 private:
  const socket_t _sock;
  const Clock::time_point _deadline;
  const std::chrono::microseconds _writeTimeout;
  std::array<char, 4096> _buffer{};
  size_t _next = 0, _end = 0;
};

}  // namespace

// The threads in use and the connections they serve, oldest first.
class DeadlineServer::Connections {
 public:
  explicit Connections(size_t limit) : _limit(limit) {}

  // On the accept loop, before a thread is started: waits for a free one. While all are taken it cuts the
  // oldest connection, one at a time, each cut given its moment to end.
  void Reserve() {
    std::unique_lock lock(_mutex);
    while (_threads >= _limit) {
      const bool cutting = std::any_of(_open.begin(), _open.end(), [](const Open& o) { return o.cut; });
      if (!cutting) {
        auto oldest = std::find_if(_open.begin(), _open.end(), [](const Open& o) { return !o.cut; });
        if (oldest != _open.end()) Cut(*oldest);
      }
      _changed.wait_for(lock, std::chrono::milliseconds(50));
    }
    ++_threads;
  }
  void Release() {
    std::lock_guard lock(_mutex);
    --_threads;
    _changed.notify_all();
  }
  // On the connection's thread.
  void Add(socket_t sock) {
    std::lock_guard lock(_mutex);
    _open.push_back({sock, false});
  }
  // Before the socket closes, so a cut can never reach a descriptor the system has given to another.
  void Remove(socket_t sock) {
    std::lock_guard lock(_mutex);
    _open.erase(std::find_if(_open.begin(), _open.end(), [&](const Open& o) { return o.sock == sock; }));
    _changed.notify_all();
  }
  // When the server stops: every connection is cut, and this returns once their threads have ended.
  void CutAllAndWait() {
    std::unique_lock lock(_mutex);
    for (Open& open : _open)
      if (!open.cut) Cut(open);
    _changed.wait(lock, [&] { return _threads == 0; });
  }

 private:
  struct Open {
    socket_t sock;
    bool cut;
  };
  // The blocked read or write returns at once, and the thread ends its connection.
  static void Cut(Open& open) {
    ::shutdown(open.sock, SHUT_RDWR);
    open.cut = true;
  }

  const size_t _limit;
  std::mutex _mutex;
  std::condition_variable _changed;
  size_t _threads = 0;
  std::vector<Open> _open;
};

namespace {

class ThreadPerConnection : public httplib::TaskQueue {
 public:
  explicit ThreadPerConnection(DeadlineServer::Connections& connections) : _connections(connections) {}
  void enqueue(std::function<void()> fn) override {
    _connections.Reserve();
    // The queue goes when the server stops, right after the last Release: the thread holds none of it.
    std::thread([&connections = _connections, fn = std::move(fn)] {
      fn();
      connections.Release();
    }).detach();
  }
  void shutdown() override { _connections.CutAllAndWait(); }

 private:
  DeadlineServer::Connections& _connections;
};

}  // namespace

DeadlineServer::DeadlineServer(std::chrono::milliseconds requestDeadline, size_t maxConnections)
    : _requestDeadline(requestDeadline), _connections(std::make_unique<Connections>(maxConnections)) {
  new_task_queue = [this] { return new ThreadPerConnection(*_connections); };
}

DeadlineServer::~DeadlineServer() = default;

bool DeadlineServer::process_and_close_socket(socket_t sock) {
  _connections->Add(sock);
  const auto writeTimeout = std::chrono::seconds(write_timeout_sec_) + std::chrono::microseconds(write_timeout_usec_);
  DeadlineStream stream(sock, Clock::now() + _requestDeadline, writeTimeout);
  bool closed = false;
  const bool answered = process_request(stream, true, closed, nullptr);
  _connections->Remove(sock);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  return answered;
}
