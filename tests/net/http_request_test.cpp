#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <chrono>
#include <string>
#include <thread>

#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "engine/net/http_request.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

using namespace engine;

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
      res.set_content(std::string(64 * 1024, 'x'), "text/plain");
    });
    server_.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the connection without a word until the test is over.
      while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content("too late", "text/plain");
    });
    server_.Get("/late", [this](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      ++lateServed_;
      res.set_content("late", "text/plain");
    });
    server_.Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:" + std::to_string(port_) + "/time");
    });
    server_.Get("/escape", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int lateServed() const { return lateServed_; }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> lateServed_{0};
  int port_ = 0;
};

// A port on loopback that nobody listens on.
int ClosedPort() {
  httplib::Server probe;
  int port = probe.bind_to_any_port("127.0.0.1");
  probe.stop();
  return port;
}

struct Host : Behaviour {};

struct Outcome {
  int successes = 0, errors = 0;
  long code = -1;
  std::string text, error;
  bool network = false, http = false;
};

HttpSettings Quick() {
  HttpSettings s;
  s.connectTimeoutMs = 1000;
  s.totalTimeoutMs = 600;
  s.maxReplyBytes = 16 * 1024;
  return s;
}

// Runs the request on a behaviour and steps frames until a callback came or `limit` frames passed.
int RunToEnd(Harness& h, Host& host, const std::string& url, Outcome& out, int limit = 300) {
  HttpRequest::RunOn(
      host, HttpRequest::Get(url, Quick()),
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
  while (out.successes + out.errors == 0 && frames < limit) {
    h.Step();
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the frame's own time, as a game would spend it
  }
  h.Step(5);  // and a few more frames, to catch a second call
  return frames;
}

}  // namespace

TEST(HttpRequest, EachOutcomeReachesTheRightCallbackOnce) {
  LoopbackServer server;
  const std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/time";
  struct Case {
    std::string url;
    bool success;
    long code;
    bool httpError;
    const char* textOrError;
  };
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
      EXPECT_EQ(out.network, !c.httpError);
      EXPECT_FALSE(out.error.empty());
      EXPECT_NE(out.error.find(c.textOrError), std::string::npos) << out.error;
    }
  }
}

TEST(HttpRequest, SilentServerTimesOutWhileFramesGoOn) {
  LoopbackServer server;
  Harness h;
  auto* host = GameObject::Create("director")->AddComponent<Host>();
  Outcome out;
  auto start = std::chrono::steady_clock::now();
  int frames = RunToEnd(h, *host, server.Url("/silent"), out);
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(out.errors, 1);
  EXPECT_EQ(out.successes, 0);
  EXPECT_TRUE(out.network);
  EXPECT_GT(frames, 20) << "the wait was spread over many frames, none of which blocked";
  EXPECT_GT(waited, 0.5);
  EXPECT_LT(waited, 3.0);
}

TEST(HttpRequest, RequestDiesWithItsSceneAndCallsNothing) {
  LoopbackServer server;
  SceneManager::Register("HttpTestScene", [] { GameObject::Create("director")->AddComponent<Host>(); });
  SceneManager::Register("HttpTestNext", [] {});
  Harness h;
  h.LoadScene("HttpTestScene");
  auto* host = h.Find("director")->GetComponent<Host>();
  int calls = 0;
  HttpRequest::RunOn(
      *host, HttpRequest::Get(server.Url("/late"), Quick()), [&](const HttpRequest&) { ++calls; },
      [&](const HttpRequest&) { ++calls; });
  h.Step(2);
  h.LoadScene("HttpTestNext");
  for (int i = 0; i < 60; ++i) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(server.lateServed(), 1) << "the reply was sent, just nobody was left to hear it";
  EXPECT_EQ(calls, 0);
}

TEST(HttpRequest, PollWithoutARoutineAndAbort) {
  LoopbackServer server;
  auto r = HttpRequest::Get(server.Url("/silent"), Quick());
  EXPECT_FALSE(r->isDone());
  EXPECT_FALSE(r->Poll()) << "sends on the first poll and returns at once";
  r->Abort();
  EXPECT_TRUE(r->Poll());
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "aborted");
}

TEST(HttpSettings, DefaultsComeFromCodeOrTheSettingsResource) {
  HttpSettings::ResetDefaults();
  HttpSettings d = HttpSettings::Defaults();
  EXPECT_GE(d.connectTimeoutMs, 1000);
  EXPECT_LE(d.totalTimeoutMs, 10000);
  EXPECT_GT(d.maxReplyBytes, 0u);

  HttpSettings custom;
  custom.totalTimeoutMs = 1234;
  HttpSettings::SetDefaults(custom);
  EXPECT_EQ(HttpSettings::Defaults().totalTimeoutMs, 1234);
  HttpSettings::ResetDefaults();
}

TEST(HttpSettings, SettingsResourceTimeoutsOutOfRangeKeepTheDefaults) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("skyrung-http-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir / "Settings");
  {
    std::ofstream out(dir / "Settings" / "Http.json");
    out << R"({"ConnectTimeoutSeconds": 1e300, "TimeoutSeconds": 2.5})";
  }
  const fs::path previousRoot = Paths::ResourceRoot();
  Paths::SetResourceRoot(dir);
  HttpSettings::ResetDefaults();
  HttpSettings d = HttpSettings::Defaults();
  Paths::SetResourceRoot(previousRoot);
  fs::remove_all(dir);
  EXPECT_EQ(d.connectTimeoutMs, HttpSettings{}.connectTimeoutMs);
  EXPECT_EQ(d.totalTimeoutMs, 2500);
}

TEST(HttpRequest, HttpsRefusesACertificateItCannotVerify) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("skyrung-tls-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                     " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no openssl tool to make a test certificate";
  }
  {
    httplib::SSLServer server(cert.c_str(), key.c_str());
    server.Get("/time", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    Harness h;
    auto* host = GameObject::Create("director")->AddComponent<Host>();
    Outcome out;
    RunToEnd(h, *host, "https://127.0.0.1:" + std::to_string(port) + "/time", out);
    server.stop();
    thread.join();
    EXPECT_EQ(out.successes, 0) << "a self-signed certificate is not trusted";
    EXPECT_EQ(out.errors, 1);
    EXPECT_TRUE(out.network);
    EXPECT_NE(out.error.find("certificate"), std::string::npos) << out.error;
  }
  fs::remove_all(dir);
}
