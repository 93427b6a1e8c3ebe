#pragma once
// An HTTP server that slow clients cannot starve: every connection gets a thread of its own (up to a
// limit), so clients that trickle their request hold only their own threads, and a read that waits
// longer than the deadline ends the connection.
#include <chrono>

#include <httplib.h>

class DeadlineServer : public httplib::Server {
 public:
  static constexpr size_t kMaxConnections = 256;

  explicit DeadlineServer(std::chrono::milliseconds readDeadline);
};
