// The time service's program from outside: a second one started on a port already served must refuse,
// not listen beside the first and take half its clients; clients that trickle their request cannot keep
// it from answering the others.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <poll.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/save/time_service.h"
#include "support_engine/loopback.h"
#include "support_engine/shell.h"

namespace {

// A port nothing listens on right now.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

// The service on `port` in the background, for the life of the test; its pid is ours to end.
struct RunningService {
  testsupport::TempFolder folder{"skyrung-timeservice"};
  int pid = -1;
  explicit RunningService(int port) {
    std::filesystem::create_directories(folder.path());
    const std::string log = "'" + (folder.path() / "log.txt").string() + "'";
    std::string output;
    testsupport::RunShell(std::string("'") + SKYRUNG_TIME_SERVICE_BINARY + "' --port " + std::to_string(port) + " >" +
                              log + " 2>&1 & echo $!",
                          output);
    pid = std::atoi(output.c_str());
  }
  ~RunningService() {
    if (pid > 0) ::kill(pid, SIGTERM);
  }
};

}  // namespace

// Forty clients send a header line every second, for ever, so no single read of theirs ever waits long. A
// plain request is still answered within a second, and each trickler is cut off by its request's deadline.
TEST(TimeServiceProgram, TricklingClientsCannotStarveTheOthers) {
  const int port = FreePort();
  ASSERT_GT(port, 0) << "no free port on loopback";
  RunningService service(port);
  ASSERT_GT(service.pid, 0);
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(std::chrono::seconds(10));
  client.set_read_timeout(std::chrono::seconds(10));
  ASSERT_TRUE(testsupport::WaitFor([&] { return static_cast<bool>(client.Get(TimeService::Path)); }))
      << "the service never answered a first request";

  constexpr int kTricklers = 40;
  std::vector<int> slow;
  for (int i = 0; i < kTricklers; ++i) {
    const int fd = testsupport::ConnectLoopback(port);
    ASSERT_GE(fd, 0) << "trickler " << i << " could not connect";
    const std::string head = std::string("GET ") + TimeService::Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    slow.push_back(fd);
  }
  bool trickling = true;
  std::thread trickle([&] {
    while (trickling) {
      for (int fd : slow) ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
      for (int i = 0; i < 10 && trickling; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const httplib::Result answer = client.Get(TimeService::Path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(answer && answer->status == 200) << "round " << round << ": no answer while the tricklers hold on";
    EXPECT_LT(seconds, 1.0) << "round " << round << ": the answer took " << seconds << " s";
  }
  // Each trickler's connection ends at its request's deadline (a few seconds); a minute is generous under load.
  int cut = 0;
  const auto until = std::chrono::steady_clock::now() + testsupport::kSocketPatience;
  for (int fd : slow) {
    pollfd p{fd, POLLIN, 0};
    char buffer[512];
    while (std::chrono::steady_clock::now() < until) {
      if (::poll(&p, 1, 100) > 0 && ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
        ++cut;
        break;
      }
    }
  }
  trickling = false;
  trickle.join();
  for (int fd : slow) ::close(fd);
  EXPECT_EQ(cut, kTricklers) << "tricklers still connected after a minute";
}

TEST(TimeServiceProgram, ASecondServiceOnAServedPortRefuses) {
  const int port = FreePort();
  ASSERT_GT(port, 0) << "no free port on loopback";
  const std::string service = std::string("'") + SKYRUNG_TIME_SERVICE_BINARY + "' --port " + std::to_string(port);
  testsupport::TempFolder folder("skyrung-timeservice");
  const std::string first = "'" + (folder.path() / "first.txt").string() + "'";
  // The first one listens (waited for up to a minute, generous for a loaded machine); the second gets ten
  // seconds to give up, far more than refusing takes, and is cut off if it listens instead.
  const std::string script = "mkdir -p '" + folder.path().string() + "'; " + service + " >" + first + " 2>&1 & pid=$!; " +
                             "for i in $(seq 600); do grep -q listening " + first + " && break; sleep 0.1; done; " +
                             "grep -q listening " + first + " || echo 'the first service never listened'; " +
                             "timeout 10 " + service + "; echo \"second: $?\"; kill $pid";
  std::string output;
  testsupport::RunShell("{ " + script + "; }", output);
  EXPECT_EQ(output.find("never listened"), std::string::npos) << output;
  EXPECT_NE(output.find("skyrung-timeservice: cannot listen on 127.0.0.1:" + std::to_string(port) + ": the port is in use"),
            std::string::npos)
      << "port " << port << ": " << output;
  EXPECT_NE(output.find("second: 1"), std::string::npos) << output;
}
