/*
 * Turns optional JSON settings into transfer limits and drives one HTTP GET from sending to its
 * callbacks. A request moves from Send through repeated Poll calls until done_ is set, while the
 * platform's StartTransfer, MoveTransfer and StopTransfer do the network work and write the
 * outcome into its fields. Reset returns a request to the unsent state so it can go round again.
 * The user agent and the default settings are shared by the whole process, and an override set in
 * code wins over the resource.
 */
#include "engine/net/http_request.h"

#include <filesystem>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/scene/behaviour.h"

namespace engine {
namespace {

constexpr const char* kSettingsResource = "Settings/Http";

std::string& UserAgent() {
  static std::string agent;
  return agent;
}

std::optional<HttpSettings>& Override() {
  static std::optional<HttpSettings> settings;
  return settings;
}

HttpSettings FromResource() {
  HttpSettings s;
  if (!Resources::Exists(kSettingsResource, {".json", ".txt"})) return s;
  auto text = Resources::LoadText(kSettingsResource);
  if (!text) return s;
  // Parsing without exceptions yields a discarded value for malformed text, which is not an object
  // and so ends in the same warning below.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Log::Warning(std::string("[Http] settings are not a JSON object, using defaults - ") + kSettingsResource);
    return s;
  }
  // A figure too large for a millisecond count would convert to garbage (a negative timeout curl refuses,
  // leaving the transfer with none at all), so it keeps the default like a missing one.
  auto seconds = [&](const char* key, long& ms) {
    if (auto it = j.find(key); it != j.end() && it->is_number()) {
      double value = it->get<double>() * 1000;
      // 2.5 seconds becomes 2500 ms, while 0 or -1 fails the test and leaves the default in place.
      if (value > 0 && value < static_cast<double>(std::numeric_limits<long>::max())) ms = static_cast<long>(value);
    }
  };
  seconds("ConnectTimeoutSeconds", s.connectTimeoutMs);
  seconds("TimeoutSeconds", s.totalTimeoutMs);
  if (auto it = j.find("MaxReplyBytes"); it != j.end() && it->is_number_unsigned()) s.maxReplyBytes = it->get<size_t>();
  // Zero is accepted, but a negative count is not, because curl takes -1 as no limit on redirects.
  if (auto it = j.find("MaxRedirects"); it != j.end() && it->is_number_integer() && it->get<long>() >= 0)
    s.maxRedirects = it->get<long>();
  return s;
}

// The resource's settings, read once per resource folder.
struct ReadSettings {
  std::mutex mutex;
  std::optional<HttpSettings> settings;
  std::filesystem::path root;
};
ReadSettings& Read() {
  // Allocated once and never freed, so the mutex outlives static destruction and late callers can
  // still lock it.
  static ReadSettings& read = *new ReadSettings;
  return read;
}

}  // namespace

HttpSettings HttpSettings::Defaults() {
  if (Override()) return *Override();
  ReadSettings& read = Read();
  std::lock_guard lock(read.mutex);
  const std::filesystem::path& root = Paths::ResourceRoot();
  // A missing or broken resource is cached as plain defaults too, so it is not looked for again
  // until the root changes or ResetDefaults empties the cache.
  if (!read.settings || read.root != root) {
    read.settings = FromResource();
    read.root = root;
  }
  return *read.settings;
}
void HttpSettings::SetDefaults(const HttpSettings& settings) { Override() = settings; }
void HttpSettings::ResetDefaults() {
  Override().reset();
  ReadSettings& read = Read();
  std::lock_guard lock(read.mutex);
  read.settings.reset();
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpSettings settings) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), settings));
}

std::shared_ptr<HttpRequest> HttpRequest::Reusable() {
  std::shared_ptr<HttpRequest> request(new HttpRequest(std::string(), HttpSettings{}));
  request->url_.reserve(256);
  request->body_.reserve(1024);
  request->error_.reserve(sizeof request->errorBuffer_);
  return request;
}

void HttpRequest::Reset(std::string_view url, const HttpSettings& settings) {
  // Comes before the fields are cleared, since a running transfer still writes to body_ and the
  // flags.
  StopTransfer();
  url_.assign(url);
  settings_ = settings;
  sent_ = done_ = networkError_ = overCap_ = false;
  responseCode_ = 0;
  body_.clear();
  error_.clear();
  errorBuffer_[0] = '\0';
}

void HttpRequest::SetUserAgent(std::string userAgent) { UserAgent() = std::move(userAgent); }
const std::string& HttpRequest::userAgent() { return UserAgent(); }

HttpRequest::HttpRequest(std::string url, HttpSettings settings) : url_(std::move(url)), settings_(settings) {}

HttpRequest::~HttpRequest() { CloseTransfer(); }

void HttpRequest::Send() {
  if (sent_) return;
  // Set before the start, so a transfer that fails to start also counts as sent and is not retried
  // until Reset.
  sent_ = true;
  StartTransfer();
}

bool HttpRequest::Poll() {
  if (done_) return true;
  if (!sent_) Send();
  // Send may already have finished the request with an error, hence the second look at done_.
  if (!done_) MoveTransfer();
  return done_;
}

void HttpRequest::FailTransfer(std::string_view reason) {
  done_ = networkError_ = true;
  // Drops any part of the reply that had arrived, so text() is empty after a network error.
  body_.clear();
  error_.assign(reason);
}

std::string HttpRequest::OverCapError() const {
  return "reply larger than " + std::to_string(settings_.maxReplyBytes) + " bytes";
}

void HttpRequest::Abort() {
  if (done_) return;
  FailTransfer("aborted");
  StopTransfer();
}

int HttpRequest::RunOn(Behaviour& host, std::shared_ptr<HttpRequest> request,
                       std::function<void(const HttpRequest&)> onSuccess,
                       std::function<void(const HttpRequest&)> onError) {
  // Runs before the pointer is moved into the closure; a start that fails at once still reaches
  // onError through the routine.
  request->Send();
  // The closure owns the request: when the host is destroyed the transfer is torn down with it.
  return host.StartRoutine([request = std::move(request), onSuccess = std::move(onSuccess), onError = std::move(onError)] {
    if (!request->Poll()) return true;
    if (request->isNetworkError() || request->isHttpError()) {
      if (onError) onError(*request);
    } else if (onSuccess) {
      onSuccess(*request);
    }
    return false;
  });
}

}  // namespace engine
