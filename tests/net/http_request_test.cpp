/*
 * Checks HttpRequest and HttpSettings against real servers on the loopback address. Most tests
 * start a request on a behaviour with RunOn, then step the harness until a success or error
 * callback arrives; two tests poll a request by hand instead. Server handlers run on other threads
 * than the test, which is why the state they share is atomic. Waits have generous limits and end
 * on an observed event, so a slow machine delays a test without changing its result.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "engine/net/http_request.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "support_engine/loopback.h"

using namespace engine;
using Clock = std::chrono::steady_clock;
using testsupport::ClosedPort;
using testsupport::kSocketPatience;
using testsupport::StartListening;
using testsupport::WaitFor;

namespace {

// A real server on loopback, answering the paths the tests ask for.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/time", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"currentFileTime": 133000000000000000})", "application/json");
    });
    server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("down for maintenance", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      // 64 KiB, four times the reply limit set in Patient, so the client has to give up on it.
      res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    server_.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
      // The brackets tell an empty header, which would read [], from one that was not sent at all.
      res.set_content(req.has_header("User-Agent") ? "[" + req.get_header_value("User-Agent") + "]" : "none",
                      "text/plain");
    });
    server_.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the connection without a word until the test is over.
      while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content("too late", "text/plain");
    });
    server_.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      // Answers only once the test lets it, so the test knows the request arrived before it moves on.
      ++heldArrived_;
      while (!released_ && !stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      res.set_content("late", "text/plain");
      // Counted after the content is set, so a test can tell that the handler got past its wait.
      ++heldServed_;
    });
    server_.Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
      // The port is read when a request comes in, because it is not yet known while the routes are
      // being registered.
      res.set_redirect("http://127.0.0.1:" + std::to_string(port_) + "/time");
    });
    // Leads out of HTTP to a local file, a redirect the client must refuse to follow.
    server_.Get("/escape", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    // Binding comes before the listening thread starts, so the port is known and Url works as soon
    // as the constructor returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      ADD_FAILURE() << "the loopback server could not bind a port";
      return;
    }
    thread_ = StartListening(server_);
  }
  ~LoopbackServer() {
    // Has to come first: the waiting handlers loop until they see this flag, and the join below
    // would hang on a handler that never returns.
    stopping_ = true;
    server_.stop();
    // No thread was started if the bind failed, and joining such a thread would throw.
    if (thread_.joinable()) thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int heldArrived() const { return heldArrived_; }
  int heldServed() const { return heldServed_; }
  void Release() { released_ = true; }

 private:
  httplib::Server server_;
  std::thread thread_;
  // Written by the test's thread and read in the handlers, or the other way round for the counters
  // below.
  std::atomic<bool> stopping_{false}, released_{false};
  std::atomic<int> heldArrived_{0}, heldServed_{0};
  int port_ = 0;
};

// An empty behaviour whose only job is to own the routine a request runs on.
struct Host : Behaviour {};

// What the callbacks reported. Both counters are kept so that a second call, or a call to the
// wrong side, shows; a code of -1 means that no callback came.
struct Outcome {
  int successes = 0, errors = 0;
  long code = -1;
  std::string text, error;
  bool network = false, http = false;
};

// Timeouts no loaded machine reaches, for requests that are meant to get an answer.
HttpSettings Patient() {
  HttpSettings s;
  s.connectTimeoutMs = 30000;
  s.totalTimeoutMs = 45000;
  s.maxReplyBytes = 16 * 1024;
  return s;
}

// Runs the request on a behaviour and steps frames until a callback came; then a few frames more, to
// catch a second call. Returns the frames stepped before the callback, or -1 when none came in time.
int RunToEnd(Harness& h, Host& host, const std::string& url, Outcome& out, HttpSettings settings = Patient()) {
  HttpRequest::RunOn(
      host, HttpRequest::Get(url, settings),
      [&out](const HttpRequest& r) {
        ++out.successes;
        out.code = r.responseCode();
        out.text = r.text();
      },
      [&out](const HttpRequest& r) {
        ++out.errors;
        out.code = r.responseCode();
        out.error = r.error();
        out.network = r.isNetworkError();
        out.http = r.isHttpError();
      });
  int frames = 0;
  bool called = WaitFor([&] {
    // Looked at before stepping, so the frame count stops at the frame that brought the callback.
    if (out.successes + out.errors > 0) return true;
    h.Step();
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the frame's own time, as a game would spend it
    return false;
  });
  // Runs even after a timeout and before the result is judged; a repeated callback would raise the
  // counters past one.
  h.Step(5);
  if (!called) {
    ADD_FAILURE() << "no callback for " << url << " within " << kSocketPatience.count() << " s";
    return -1;
  }
  return frames;
}

}  // namespace

TEST(HttpRequest, EachOutcomeReachesTheRightCallbackOnce) {
  LoopbackServer server;
  ClosedPort closed;
  // Nothing listens on this port, so the connection itself fails and there is no status code to
  // report.
  const std::string refused = "http://127.0.0.1:" + std::to_string(closed.port()) + "/time";
  struct Case {
    std::string url;
    bool success;
    long code;
    bool httpError;
    // Part of the reply on success, part of the error text on failure. An empty string matches
    // anything, leaving only the check that some error text exists.
    const char* textOrError;
  };
  // A status of 200 does not make a success: the oversized reply has one and still ends as a
  // network error. The refused redirect likewise keeps its 302, while a request that never got a
  // reply reports 0.
  const Case cases[] = {
      {server.Url("/time"), true, 200, false, "currentFileTime"},
      {server.Url("/fail"), false, 500, true, "HTTP 500"},
      {refused, false, 0, false, ""},
      {server.Url("/big"), false, 200, false, "reply larger than 16384 bytes"},
      {server.Url("/hop"), true, 200, false, "currentFileTime"},
      {server.Url("/escape"), false, 302, false, ""},
      {"file:///etc/passwd", false, 0, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // A new engine for each case, so no routine or object carries over from the one before.
    Harness h;
    auto* host = GameObject::Create("director")->AddComponent<Host>();
    Outcome out;
    RunToEnd(h, *host, c.url, out);
    EXPECT_EQ(out.successes, c.success ? 1 : 0);
    EXPECT_EQ(out.errors, c.success ? 0 : 1);
    EXPECT_EQ(out.code, c.code);
    if (c.success) {
      EXPECT_NE(out.text.find(c.textOrError), std::string::npos) << out.text;
    } else {
      EXPECT_EQ(out.http, c.httpError);
      // A failure is one kind or the other, never both: only the 500 reply counts as an HTTP error
      // here.
      EXPECT_EQ(out.network, !c.httpError);
      EXPECT_FALSE(out.error.empty());
      EXPECT_NE(out.error.find(c.textOrError), std::string::npos) << out.error;
    }
  }
}

TEST(HttpRequest, SendsTheUserAgentTheGameSet) {
  LoopbackServer server;
  // The agent is shared by all requests, so the old one is put back at the end for the tests that
  // follow.
  const std::string previous = HttpRequest::userAgent();
  // An empty agent must leave the header out altogether, which the server answers with none
  // instead of a pair of brackets.
  const std::pair<const char*, const char*> cases[] = {{"Tower/2.0", "[Tower/2.0]"}, {"", "none"}};
  for (auto [agent, seen] : cases) {
    HttpRequest::SetUserAgent(agent);
    Harness h;
    auto* host = GameObject::Create("director")->AddComponent<Host>();
    Outcome out;
    RunToEnd(h, *host, server.Url("/agent"), out);
    EXPECT_EQ(out.text, seen) << '"' << agent << '"';
  }
  HttpRequest::SetUserAgent(previous);
}

TEST(HttpRequest, SilentServerTimesOutWhileFramesGoOn) {
  LoopbackServer server;
  Harness h;
  auto* host = GameObject::Create("director")->AddComponent<Host>();
  HttpSettings s = Patient();
  // Short enough for a test, yet far longer than a frame, so a blocking poll would stand out in
  // the frame times.
  s.totalTimeoutMs = 1500;
  Outcome out;
  bool called = false;
  double longestFrame = 0;
  HttpRequest::RunOn(
      *host, HttpRequest::Get(server.Url("/silent"), s), [&](const HttpRequest&) { ++out.successes; },
      [&](const HttpRequest& r) {
        ++out.errors;
        out.network = r.isNetworkError();
      });
  const auto start = Clock::now();
  int frames = 0;
  called = WaitFor([&] {
    const auto before = Clock::now();
    h.Step();
    // Measures the step alone; the sleep below is left out so that it cannot hide or imitate a
    // slow frame.
    longestFrame = std::max(longestFrame, std::chrono::duration<double>(Clock::now() - before).count());
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return out.successes + out.errors > 0;
  });
  const double waited = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_TRUE(called) << "the timeout never fired: no callback within " << kSocketPatience.count() << " s";
  EXPECT_EQ(out.errors, 1);
  EXPECT_EQ(out.successes, 0);
  EXPECT_TRUE(out.network);
  // Slightly under the 1.5 s limit, which allows for small differences between the two clocks.
  EXPECT_GE(waited, 1.4) << "not before the timeout";
  EXPECT_GT(frames, 2);
  // Had a poll waited on the socket, one frame would have taken the whole timeout.
  EXPECT_LT(longestFrame, 1.0) << "frames went on while the server kept silent";
}

TEST(HttpRequest, RequestDiesWithItsSceneAndCallsNothing) {
  LoopbackServer server;
  // Both scenes are registered before the harness loads them by name; the second one is empty, so
  // nothing in it could own the request.
  SceneManager::Register("HttpTestScene", [] { GameObject::Create("director")->AddComponent<Host>(); });
  SceneManager::Register("HttpTestNext", [] {});
  Harness h;
  h.LoadScene("HttpTestScene");
  auto* host = h.Find("director")->GetComponent<Host>();
  int calls = 0;
  HttpRequest::RunOn(
      *host, HttpRequest::Get(server.Url("/held"), Patient()), [&](const HttpRequest&) { ++calls; },
      [&](const HttpRequest&) { ++calls; });
  // Waiting for the arrival makes sure the scene changes while the request is really under way and
  // not before it was sent.
  ASSERT_TRUE(WaitFor([&] {
    h.Step();
    return server.heldArrived() == 1;
  })) << "the request never reached the server";
  // Replaces the scene and with it the host, before the server is allowed to answer.
  h.LoadScene("HttpTestNext");
  server.Release();
  ASSERT_TRUE(WaitFor([&] { return server.heldServed() == 1; })) << "the server never answered";
  // Leaves the reply about 60 ms and 30 frames to reach a callback that should no longer exist.
  for (int i = 0; i < 30; ++i) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(calls, 0) << "the reply was sent, just nobody was left to hear it";
}

TEST(HttpRequest, PollWithoutARoutineAndAbort) {
  LoopbackServer server;
  // No harness and no behaviour: the caller drives the request by polling it.
  auto r = HttpRequest::Get(server.Url("/silent"), Patient());
  EXPECT_FALSE(r->isDone());
  EXPECT_FALSE(r->Poll()) << "sends on the first poll and returns at once";
  r->Abort();
  // An aborted request counts as finished, so a loop that polls until true ends at once instead of
  // waiting for the silent server.
  EXPECT_TRUE(r->Poll());
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "aborted");
}

TEST(HttpSettings, DefaultsComeFromCodeOrTheSettingsResource) {
  // Clears whatever defaults an earlier test may have left before they are read.
  HttpSettings::ResetDefaults();
  HttpSettings d = HttpSettings::Defaults();
  EXPECT_GE(d.connectTimeoutMs, 1000);
  EXPECT_LE(d.totalTimeoutMs, 10000);
  EXPECT_GT(d.maxReplyBytes, 0u);

  HttpSettings custom;
  custom.totalTimeoutMs = 1234;
  HttpSettings::SetDefaults(custom);
  EXPECT_EQ(HttpSettings::Defaults().totalTimeoutMs, 1234);
  // Drops the custom values again, so they do not reach requests made by later tests.
  HttpSettings::ResetDefaults();
}

TEST(HttpSettings, SettingsResourceTimeoutsOutOfRangeKeepTheDefaults) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("http-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Settings");
  {
    // The inner block closes the file, which puts the text on disk before the settings are read.
    std::ofstream out(dir / "Settings" / "Http.json");
    // The first value is far beyond what a millisecond count can hold, the second is ordinary.
    // Each is judged by itself, so a bad one does not spoil its neighbour.
    out << R"({"ConnectTimeoutSeconds": 1e300, "TimeoutSeconds": 2.5})";
  }
  const fs::path previousRoot = Paths::ResourceRoot();
  Paths::SetResourceRoot(dir);
  // Comes after the folder is redirected, so that the next call to Defaults takes its values from
  // the file written above.
  HttpSettings::ResetDefaults();
  HttpSettings d = HttpSettings::Defaults();
  Paths::SetResourceRoot(previousRoot);
  fs::remove_all(dir);
  // The rejected entry falls back to the value built into the struct, while 2.5 s below becomes
  // 2500 ms.
  EXPECT_EQ(d.connectTimeoutMs, HttpSettings{}.connectTimeoutMs);
  EXPECT_EQ(d.totalTimeoutMs, 2500);
}

TEST(HttpRequest, HttpsRefusesACertificateItCannotVerify) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("http-tls-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  // Makes a self-signed certificate for the loopback address. The key gets no passphrase, since
  // the server has to load it without asking.
  std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                     " -out " + cert + " >/dev/null 2>&1";
  // The tool may be absent on a machine; the folder is removed here too, because the skip leaves
  // the test early.
  if (std::system(make.c_str()) != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no openssl tool to make a test certificate";
  }
  {
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid()) << "the test certificate did not load";
    server.Get("/time", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0) << "the TLS server could not bind a port";
    std::thread thread = StartListening(server);
    ASSERT_TRUE(thread.joinable());

    Harness h;
    auto* host = GameObject::Create("director")->AddComponent<Host>();
    Outcome out;
    RunToEnd(h, *host, "https://127.0.0.1:" + std::to_string(port) + "/time", out);
    // The server must be stopped before the join, as its thread listens until then.
    server.stop();
    thread.join();
    EXPECT_EQ(out.successes, 0) << "a self-signed certificate is not trusted";
    EXPECT_EQ(out.errors, 1);
    EXPECT_TRUE(out.network);
    // The word in the error text shows that the refusal came from the certificate check and not
    // from a connection that failed for another reason.
    EXPECT_NE(out.error.find("certificate"), std::string::npos) << out.error;
  }
  fs::remove_all(dir);
}

// One request asked again and again: each Reset ends what still runs and leaves nothing of the last
// answer, so every ask gets its own.
TEST(HttpRequest, AReusedRequestGetsEachAnswerAfresh) {
  LoopbackServer server;
  std::shared_ptr<HttpRequest> r = HttpRequest::Reusable();
  r->Reset(server.Url("/silent"), Patient());
  // The first poll sends the request, so the Reset in the loop meets one that is still in
  // progress.
  EXPECT_FALSE(r->Poll()) << "left running when it is asked again";
  // A success, a failure and a success again: the last round would show an error text or status
  // left over from the 500 reply.
  const struct {
    const char* path;
    long code;
    const char* text;
    const char* error;
  } asks[] = {
      {"/time", 200, R"({"currentFileTime": 133000000000000000})", ""},
      {"/fail", 500, "down for maintenance", "HTTP 500"},
      {"/time", 200, R"({"currentFileTime": 133000000000000000})", ""},
  };
  for (const auto& ask : asks) {
    SCOPED_TRACE(ask.path);
    r->Reset(server.Url(ask.path), Patient());
    // Right after Reset the request counts as new, even though the previous round had finished.
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->url(), server.Url(ask.path));
    ASSERT_TRUE(WaitFor([&] { return r->Poll(); }));
    // A 500 is an answer from the server and not a network error, which is why its body can still
    // be read as text below.
    EXPECT_FALSE(r->isNetworkError()) << r->error();
    EXPECT_EQ(r->responseCode(), ask.code);
    EXPECT_EQ(r->text(), ask.text);
    EXPECT_EQ(r->error(), ask.error);
  }
}
