// The time service's server against slow clients, on real loopback sockets: more tricklers than it has
// threads cannot keep it from answering the others, a trickler is cut off at its request's deadline
// however often it sends, and a request that arrives in pieces within the deadline is answered.
#include <gtest/gtest.h>
#include <httplib.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "deadline_server.h"
#include "support_engine/loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

bool SendAll(int fd, const std::string& bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Reads until the server closes `fd` (true) or the socket patience runs out (false); what came is in `got`.
bool ReadToClose(int fd, std::string& got) {
  const auto until = Clock::now() + testsupport::kSocketPatience;
  char buffer[512];
  while (Clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) return true;
    got.append(buffer, static_cast<size_t>(n));
  }
  return false;
}

const std::string kHead = "GET /now HTTP/1.1\r\nHost: 127.0.0.1\r\n";

// A server with a few threads, answering /now, listening on loopback for the life of the test.
class SlowClientsTest : public ::testing::Test {
 protected:
  void Start(std::chrono::milliseconds deadline, size_t threads) {
    server = std::make_unique<DeadlineServer>(deadline, threads);
    server->Get("/now", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("now", "text/plain");
    });
    port = server->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0) << "cannot listen on loopback";
    listening = testsupport::StartListening(*server);
    ASSERT_TRUE(listening.joinable());
  }
  // Clients that have sent part of a request and add a header line every 200 ms, for ever.
  void Trickle(int clients) {
    for (int i = 0; i < clients; ++i) {
      const int fd = testsupport::ConnectLoopback(port);
      ASSERT_GE(fd, 0) << "trickler " << i << " could not connect";
      ASSERT_TRUE(SendAll(fd, kHead)) << "trickler " << i << " could not send";
      slow.push_back(fd);
    }
    trickler = std::thread([this] {
      while (trickling) {
        for (int fd : slow) ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  void TearDown() override {
    trickling = false;
    if (trickler.joinable()) trickler.join();
    if (server) server->stop();
    if (listening.joinable()) listening.join();
    for (int fd : slow) ::close(fd);
  }

  std::unique_ptr<DeadlineServer> server;
  int port = 0;
  std::thread listening;
  std::vector<int> slow;
  std::atomic<bool> trickling{true};
  std::thread trickler;
};

TEST_F(SlowClientsTest, MoreTricklersThanThreadsCannotKeepTheOthersWaiting) {
  // A deadline far beyond the answers' bound: they cannot come from tricklers reaching it.
  constexpr size_t kThreads = 4;
  ASSERT_NO_FATAL_FAILURE(Start(std::chrono::seconds(30), kThreads));
  ASSERT_NO_FATAL_FAILURE(Trickle(3 * kThreads));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(testsupport::kSocketPatience);
  client.set_read_timeout(testsupport::kSocketPatience);
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    const httplib::Result answer = client.Get("/now");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(answer) << "round " << round << ": no answer within the socket patience while the tricklers hold on";
    EXPECT_EQ(answer->status, 200) << "round " << round;
    EXPECT_EQ(answer->body, "now") << "round " << round;
    EXPECT_LT(seconds, 1.0) << "round " << round << ": the answer took " << seconds << " s";
  }
}

TEST_F(SlowClientsTest, ATricklerIsCutAtItsDeadlineAndARequestInPiecesWithinItIsAnswered) {
  const auto deadline = std::chrono::seconds(3);
  ASSERT_NO_FATAL_FAILURE(Start(deadline, 4));
  const auto connected = Clock::now();
  ASSERT_NO_FATAL_FAILURE(Trickle(1));
  std::string got;
  ASSERT_TRUE(ReadToClose(slow.front(), got)) << "the trickler was not cut within the socket patience";
  const auto lasted = Clock::now() - connected;
  EXPECT_GE(lasted, deadline) << "cut before its deadline";
  EXPECT_EQ(got.find("200 OK"), std::string::npos) << "a request never finished was answered: " << got;

  const int fd = testsupport::ConnectLoopback(port);
  ASSERT_GE(fd, 0) << "the client in pieces could not connect";
  ASSERT_TRUE(SendAll(fd, "GET /now HTTP/1.1\r\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(SendAll(fd, "Host: 127.0.0.1\r\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(SendAll(fd, "\r\n"));
  std::string answer;
  EXPECT_TRUE(ReadToClose(fd, answer)) << "the answer in pieces did not end within the socket patience";
  ::close(fd);
  EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
  EXPECT_NE(answer.find("\r\n\r\nnow"), std::string::npos) << answer;
}

}  // namespace
