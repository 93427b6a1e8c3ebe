#pragma once
// An HTTP server that slow clients cannot starve. Every connection has a thread of its own and a deadline
// for its whole request, counted from the moment its thread takes it: a client that trickles its request
// is cut off there, however often it sends a little. When every thread is taken, the oldest connection is
// cut to make room; an ordinary request is read and answered in a moment, so the oldest is the slowest.
// One request a connection, so no client keeps its thread by asking again.
#include <chrono>
#include <cstddef>
#include <memory>

#include <httplib.h>

class DeadlineServer : public httplib::Server {
 public:
  static constexpr size_t kMaxConnections = 256;

  explicit DeadlineServer(std::chrono::milliseconds requestDeadline, size_t maxConnections = kMaxConnections);
  ~DeadlineServer() override;

  class Connections;

 private:
  bool process_and_close_socket(socket_t sock) override;

  const std::chrono::milliseconds _requestDeadline;
  const std::unique_ptr<Connections> _connections;
};
