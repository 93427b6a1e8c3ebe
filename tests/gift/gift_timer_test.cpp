// The gift timer against a time service on loopback: the game's request, its checks of the reply, and
// that nothing is stored when the time cannot be had.
#include <gtest/gtest.h>
#include <httplib.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/http_request.h"
#include "data/gamedata/game_data.h"
#include "data/save/file_time.h"
#include "data/save/time_service.h"
#include "data/save/user_data.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"
#include "support_engine/loopback.h"

using engine::LogLevel;

namespace {

// Answers the time path with whatever the test scripted last.
class ScriptedTimeService {
 public:
  ScriptedTimeService() {
    server_.Get(TimeService::Path, [this](const httplib::Request&, httplib::Response& res) {
      std::string body;
      int status, delayMs;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        body = body_;
        status = status_;
        delayMs = delayMs_;
      }
      for (int waited = 0; waited < delayMs && !stopping_; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = status;
      res.set_content(body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = testsupport::StartListening(server_);
  }
  ~ScriptedTimeService() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  void Answer(std::string body, int status = 200, int delayMs = 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    body_ = std::move(body);
    status_ = status;
    delayMs_ = delayMs;
  }
  void AnswerTime(int64_t fileTime) { Answer(TimeService::ReplyBody(fileTime)); }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex mutex_;
  std::string body_ = "{}";
  int status_ = 200;
  int delayMs_ = 0;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

// A loopback server that answers every connection with the same raw bytes, then hangs up: for replies an
// HTTP library would refuse to send (cut short, not HTTP at all).
class RawReplyServer {
 public:
  explicit RawReplyServer(std::string reply) : reply_(std::move(reply)) {
    fd_ = testsupport::BindLoopback(true, port_);
    if (fd_ >= 0) thread_ = std::thread([this] { Serve(); });
  }
  ~RawReplyServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  void Serve() {
    while (!stopping_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      // The request up to its blank line, then the scripted bytes and a hang-up.
      std::string request;
      char buf[1024];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 2000) <= 0) break;
        ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      ::shutdown(client, SHUT_RDWR);
      ::close(client);
    }
  }
  std::string reply_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
};

struct GiftTimerTest : ::testing::Test {
  ScriptedTimeService service;
  GameHarness game;
  const int64_t t0 = FileTime::FromUnixSeconds(1'800'000'000);

  void SetUp() override {
    setenv(TimeService::HostEnvironment, service.Host().c_str(), 1);
    // Generous for a sanitized build on a busy machine; the slow case below waits past the total.
    engine::HttpSettings settings;
    settings.connectTimeoutMs = 10000;
    settings.totalTimeoutMs = 4000;
    engine::HttpSettings::SetDefaults(settings);
    CreateDirectorObject<InputTestDirector>("Director");
  }
  void TearDown() override {
    engine::HttpSettings::ResetDefaults();
    unsetenv(TimeService::HostEnvironment);
  }

  struct Outcome {
    bool done = false;
    bool failed = false;
    int64_t time = 0;
    std::string text;
    int frames = 0;              // stepped while waiting
    double longestFrameMs = 0;   // the scene stays responsive: no frame waits on the socket
  };
  // Steps frames until the check answers; the request runs on real sockets, so the wait is wall time.
  Outcome Check(UserData& data) {
    Outcome out;
    data.CheckTimeToRewardCoin(
        [&](int64_t time, const std::string& text) {
          out.done = true;
          out.time = time;
          out.text = text;
        },
        [&] { out.done = out.failed = true; });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!out.done && std::chrono::steady_clock::now() < deadline) {
      const auto start = std::chrono::steady_clock::now();
      game->Step();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      out.longestFrameMs = std::max(out.longestFrameMs, ms);
      ++out.frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(out.done) << "the time request never answered within 30 s";
    return out;
  }
  static std::unique_ptr<UserData> Loaded() {
    auto data = std::make_unique<UserData>();
    data->Load();
    return data;
  }
};

TEST_F(GiftTimerTest, NeverTakenTooEarlyThenDue) {
  auto data = Loaded();
  service.AnswerTime(t0);
  Outcome first = Check(*data);
  ASSERT_FALSE(first.failed);
  EXPECT_EQ(first.time, t0) << "a gift never taken is due at once";
  EXPECT_EQ(first.text, "");
  int coins = data->TakeGiftCoin(first.time);
  EXPECT_GT(coins, 0);

  const int64_t hours = GameData::BM::HoursToNextGift();
  service.AnswerTime(t0 + FileTime::TicksPerHour);
  Outcome early = Check(*data);
  ASSERT_FALSE(early.failed);
  EXPECT_EQ(early.time, (hours - 1) * FileTime::TicksPerHour);
  EXPECT_EQ(early.text, FileTime::FormatTimeOfDay((hours - 1) * FileTime::TicksPerHour));
  EXPECT_EQ(data->TakeGiftCoin(t0 + FileTime::TicksPerHour), 0);

  service.AnswerTime(t0 + hours * FileTime::TicksPerHour);
  Outcome due = Check(*data);
  ASSERT_FALSE(due.failed);
  EXPECT_EQ(due.text, "");
  EXPECT_GT(data->TakeGiftCoin(due.time), 0);
  auto reread = Loaded();
  EXPECT_EQ(reread->GiftOpenCount(), 2);
  EXPECT_EQ(reread->Coin(), data->Coin());
}

// A time handed straight to the gift (not through a reply) outside the service's window pays nothing,
// and the due-time arithmetic saturates at the end of the range instead of wrapping into the past, where
// the gift would be paid again at once.
TEST_F(GiftTimerTest, TimesOutsideTheWindowPayNothingAndTheArithmeticNeverWraps) {
  auto data = Loaded();
  for (const int64_t time : {INT64_MIN, int64_t{-1}, int64_t{0}, FileTime::EarliestServiceTime - 1,
                             FileTime::LatestServiceTime + 1, INT64_MAX - 1000, INT64_MAX}) {
    SCOPED_TRACE(time);
    EXPECT_EQ(data->TakeGiftCoin(time), 0);
    EXPECT_FALSE(data->Store().HasKey("REWARD_COIN_TIME"));
    EXPECT_EQ(data->Coin(), 0);
  }
  EXPECT_EQ(data->SaveTimeWithNextRewardHours(INT64_MAX - 1000), INT64_MAX);
  EXPECT_EQ(data->RemainTimeToRewardCoin(INT64_MIN), INT64_MAX);
  data->Store().DeleteKey("REWARD_COIN_TIME");
  EXPECT_GT(data->TakeGiftCoin(FileTime::LatestServiceTime), 0) << "the window's last moment still pays";
}

TEST_F(GiftTimerTest, EveryFailureEndsInTheErrorPathWithNothingStored) {
  const struct {
    const char* name;
    std::string body;
    int status;
    int delayMs;
  } cases[] = {
      {"server error", R"({"currentFileTime": 1})", 500, 0},
      {"not found", "", 404, 0},
      {"garbage", "<html>hello</html>", 200, 0},
      {"not an object", "[1, 2]", 200, 0},
      {"missing time", R"({"now": 5})", 200, 0},
      {"negative time", R"({"currentFileTime": -1})", 200, 0},
      {"text that is no number", R"({"currentFileTime": "soon"})", 200, 0},
      // Times no clock of the service's shows: the one near 2^63 once overflowed the next due time.
      {"before 2000", TimeService::ReplyBody(FileTime::EarliestServiceTime - 1), 200, 0},
      {"after 2200", TimeService::ReplyBody(FileTime::LatestServiceTime + 1), 200, 0},
      {"near 2^63", R"({"currentFileTime": 9223372036854775000})", 200, 0},
      {"near 2^63 as text", R"({"currentFileTime": "9223372036854775807"})", 200, 0},
      {"slower than the timeout", TimeService::ReplyBody(134000000000000000), 200, 8000},
  };
  for (auto& c : cases) {
    auto data = Loaded();
    service.Answer(c.body, c.status, c.delayMs);
    Outcome out = Check(*data);
    EXPECT_TRUE(out.failed) << c.name;
    EXPECT_FALSE(data->IsRequestingTime()) << c.name;
    EXPECT_FALSE(Loaded()->Store().HasFile()) << c.name << ": nothing may be written";
  }
  EXPECT_TRUE(game->log().Contains(LogLevel::Error, "[UserData+GiftCoin/RequestGETCoroutine]\n[500]"));
}

// Replies the service's own server would never send: each is a failed request with the game's message,
// nothing stored, and the scene stepping on while it waits.
TEST_F(GiftTimerTest, BrokenRepliesAreFailedRequestsAndTheSceneKeepsRunning) {
  const std::string valid = TimeService::ReplyBody(134000000000000000);
  const struct {
    const char* name;
    std::string raw;  // empty: through the scripted service below
    std::string body;
    int delayMs;
    const char* says;
  } cases[] = {
      {"cut mid-reply",
       "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 400\r\n\r\n" + valid.substr(0, valid.size() / 2),
       "", 0, "[UserData+GiftCoin/RequestGETCoroutine]"},
      // The transfer library may take this for an empty reply: then it is the body that fails.
      {"cut inside the headers", "HTTP/1.1 200 OK\r\nContent-Ty", "", 0, "[UserData+GiftCoin/"},
      {"not HTTP at all", "SSH-2.0-OpenSSH_9.2\r\n\r\n", "", 0, "[UserData+GiftCoin/RequestGETCoroutine]"},
      {"hung up at once", "", "", -1, "[UserData+GiftCoin/RequestGETCoroutine]"},
      {"oversize", "", "{\"currentFileTime\": 134000000000000000, \"pad\": \"" + std::string(1 << 20, 'x') + "\"}", 0,
       "[UserData+GiftCoin/RequestGETCoroutine]"},
      {"time beyond 64 bits", "", R"({"currentFileTime": 18446744073709551616})", 0, "[UserData+GiftCoin/OnRequestCurrentTime]"},
      {"time out of range", "", R"({"currentFileTime": 1e999})", 0, "[UserData+GiftCoin/OnRequestCurrentTime]"},
      {"time is null", "", R"({"currentFileTime": null})", 0, "[UserData+GiftCoin/OnRequestCurrentTime]"},
      {"slow beyond the timeout", "", valid, 8000, "[UserData+GiftCoin/RequestGETCoroutine]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RawReplyServer> raw;
    if (!c.raw.empty() || c.delayMs < 0) {
      raw = std::make_unique<RawReplyServer>(c.raw);
      setenv(TimeService::HostEnvironment, raw->Host().c_str(), 1);
    } else {
      setenv(TimeService::HostEnvironment, service.Host().c_str(), 1);
      service.Answer(c.body, 200, c.delayMs);
    }
    game->log().Clear();
    auto data = Loaded();
    Outcome out = Check(*data);
    EXPECT_TRUE(out.failed);
    EXPECT_TRUE(game->log().Contains(LogLevel::Error, c.says));
    EXPECT_FALSE(data->IsRequestingTime());
    EXPECT_FALSE(data->Store().HasKey("REWARD_COIN_TIME"));
    EXPECT_FALSE(Loaded()->Store().HasFile()) << "nothing may be written";
    // Generous for a sanitized build on a busy machine, far below the seconds the slow reply takes.
    EXPECT_LT(out.longestFrameMs, 1000.0);
    if (c.delayMs > 0) {
      EXPECT_GT(out.frames, 20) << "the scene kept stepping through the wait";
    }
  }
}

// The player's data goes (its scene ends) while the answer is on its way: the request stops with it, the
// answer reaches nobody, and the scene steps on.
TEST_F(GiftTimerTest, AnAnswerForDataThatHasGoneReachesNobody) {
  service.Answer(TimeService::ReplyBody(t0), 200, 300);
  int calls = 0;
  auto data = Loaded();
  data->CheckTimeToRewardCoin([&](int64_t, const std::string&) { ++calls; }, [&] { ++calls; });
  ASSERT_TRUE(data->IsRequestingTime());
  game->Step(2);
  data.reset();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < deadline) {
    game->Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(calls, 0);

  // The next player data asks and is answered as ever.
  service.AnswerTime(t0);
  auto next = Loaded();
  Outcome out = Check(*next);
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(out.time, t0);
}

TEST_F(GiftTimerTest, AServiceThatIsDownIsAFailedRequest) {
  testsupport::ClosedPort closed;
  setenv(TimeService::HostEnvironment, ("http://127.0.0.1:" + std::to_string(closed.port())).c_str(), 1);
  auto data = Loaded();
  Outcome out = Check(*data);
  EXPECT_TRUE(out.failed);
  EXPECT_TRUE(game->log().Contains(LogLevel::Error, "[UserData+GiftCoin/RequestGETCoroutine]"));
  EXPECT_FALSE(data->Store().HasKey("REWARD_COIN_TIME"));
}

}  // namespace
