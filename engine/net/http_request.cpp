/*
 * Runs an HTTP GET without blocking the caller, using a curl easy handle inside a multi handle
 * that belongs to the request. Send configures and starts the transfer, each Poll moves it on,
 * OnBody gathers the reply as curl delivers it, and Finish turns curl's result into the request's
 * final state. RunOn drives this from a routine on a Behaviour and calls one of two callbacks at
 * the end. A request runs once until Reset prepares it for another address. Default limits come
 * from an override if one is set, else from a settings resource that is cached per resource
 * folder.
 */
#include "engine/net/http_request.h"

#include <curl/curl.h>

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

// While this holds a value it wins over the resource. It is read and written without the lock that
// guards the cached settings.
std::optional<HttpSettings>& Override() {
  static std::optional<HttpSettings> settings;
  return settings;
}

HttpSettings FromResource() {
  HttpSettings s;
  // Asked first because LoadText logs a warning for a missing resource, and having no settings is
  // normal.
  if (!Resources::Exists(kSettingsResource, {".json", ".txt"})) return s;
  auto text = Resources::LoadText(kSettingsResource);
  if (!text) return s;
  // With exceptions off, broken JSON gives a discarded value, which the object test below turns
  // away like any other wrong type.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (!j.is_object()) {
    Log::Warning(std::string("[Http] settings are not a JSON object, using defaults - ") + kSettingsResource);
    return s;
  }
  // A figure too large for a millisecond count would convert to garbage (a negative timeout curl refuses,
  // leaving the transfer with none at all), so it keeps the default like a missing one.
  auto seconds = [&](const char* key, long& ms) {
    if (auto it = j.find(key); it != j.end() && it->is_number()) {
      // Fractions are kept to the millisecond: 2.5 becomes 2500. Zero and negative figures leave
      // the default.
      double value = it->get<double>() * 1000;
      if (value > 0 && value < static_cast<double>(std::numeric_limits<long>::max())) ms = static_cast<long>(value);
    }
  };
  seconds("ConnectTimeoutSeconds", s.connectTimeoutMs);
  seconds("TimeoutSeconds", s.totalTimeoutMs);
  // Takes only a non-negative whole number: -1 or 1.5 keeps the default.
  if (auto it = j.find("MaxReplyBytes"); it != j.end() && it->is_number_unsigned()) s.maxReplyBytes = it->get<size_t>();
  // Zero is accepted here, unlike for the timeouts, and means that no redirect is followed.
  if (auto it = j.find("MaxRedirects"); it != j.end() && it->is_number_integer() && it->get<long>() >= 0)
    s.maxRedirects = it->get<long>();
  return s;
}

void GlobalInit() {
  static std::once_flag once;
  // Guarded so that first requests sent from several threads initialise curl a single time.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The resource's settings, read once per resource folder.
struct ReadSettings {
  std::mutex mutex;
  std::optional<HttpSettings> settings;
  std::filesystem::path root;
};
ReadSettings& Read() {
  // Allocated and never freed, so it stays usable while other static objects are being destroyed
  // at exit.
  static ReadSettings& read = *new ReadSettings;
  return read;
}

}  // namespace

HttpSettings HttpSettings::Defaults() {
  if (Override()) return *Override();
  ReadSettings& read = Read();
  std::lock_guard lock(read.mutex);
  const std::filesystem::path& root = Paths::ResourceRoot();
  // Comparing the root makes a changed resource folder take effect on the next call. The lock is
  // held through the read, so concurrent callers do not load the settings twice.
  if (!read.settings || read.root != root) {
    read.settings = FromResource();
    read.root = root;
  }
  return *read.settings;
}
void HttpSettings::SetDefaults(const HttpSettings& settings) { Override() = settings; }
// Drops the cached settings as well as the override, so the next Defaults reads the resource again
// even in the same folder.
void HttpSettings::ResetDefaults() {
  Override().reset();
  ReadSettings& read = Read();
  std::lock_guard lock(read.mutex);
  read.settings.reset();
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpSettings settings) {
  return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), settings));
}

// Makes an idle request with room set aside, so short addresses, replies and errors need no
// further string allocation. It has no address yet: call Reset before Send.
std::shared_ptr<HttpRequest> HttpRequest::Reusable() {
  std::shared_ptr<HttpRequest> request(new HttpRequest(std::string(), HttpSettings{}));
  request->url_.reserve(256);
  request->body_.reserve(1024);
  request->error_.reserve(sizeof request->errorBuffer_);
  return request;
}

void HttpRequest::Reset(std::string_view url, const HttpSettings& settings) {
  auto* easy = static_cast<CURL*>(easy_);
  auto* multi = static_cast<CURLM*>(multi_);
  // Detaches a transfer that may still be running before its state is cleared. Both handles are
  // kept for the next Send.
  if (multi && easy) curl_multi_remove_handle(multi, easy);
  url_.assign(url);
  settings_ = settings;
  sent_ = done_ = networkError_ = overCap_ = false;
  responseCode_ = 0;
  body_.clear();
  error_.clear();
  // Finish prefers this buffer to curl's generic text, so a message left from the last transfer
  // would be reported for the next one.
  errorBuffer_[0] = '\0';
}

void HttpRequest::SetUserAgent(std::string userAgent) { UserAgent() = std::move(userAgent); }
const std::string& HttpRequest::userAgent() { return UserAgent(); }

HttpRequest::HttpRequest(std::string url, HttpSettings settings) : url_(std::move(url)), settings_(settings) {}

HttpRequest::~HttpRequest() {
  auto* easy = static_cast<CURL*>(easy_);
  auto* multi = static_cast<CURLM*>(multi_);
  // The order matters to curl: detach the easy handle, clean it up, then clean up the multi
  // handle.
  if (multi && easy) curl_multi_remove_handle(multi, easy);
  if (easy) curl_easy_cleanup(easy);
  if (multi) curl_multi_cleanup(multi);
}

size_t HttpRequest::OnBody(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  size_t n = size * count;
  // Tested before appending, so the body never exceeds the limit: with 900 bytes held and a limit
  // of 1000, a block of 200 is refused whole.
  if (r->body_.size() + n > r->settings_.maxReplyBytes) {
    r->overCap_ = true;
    return 0;  // curl ends the transfer with a write error
  }
  r->body_.append(data, n);
  return n;
}

void HttpRequest::Send() {
  if (sent_) return;
  sent_ = true;
  GlobalInit();
  // A request sent again after Reset keeps its handles (and the connections curl keeps with them).
  auto* easy = static_cast<CURL*>(easy_);
  // The reset wipes the options too, which is why all of them are set again below.
  if (easy) curl_easy_reset(easy);
  else easy = curl_easy_init();
  auto* multi = static_cast<CURLM*>(multi_);
  if (!multi) multi = curl_multi_init();
  // Stored before the check, so if just one handle could be made the destructor still releases it.
  easy_ = easy;
  multi_ = multi;
  if (!easy || !multi) {
    done_ = networkError_ = true;
    error_ = "cannot start an HTTP transfer";
    return;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  // Keeps curl from using signals for its timeouts, which would affect the whole process.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // curl writes here during the transfer, so the buffer has to live as long as the handle uses it;
  // it is part of the request.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
  // Neither the first address nor a redirect may lead anywhere but the web (no file:, ftp:, ...).
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Lets curl refuse a reply whose announced length is too large; OnBody enforces the limit on
  // what actually arrives, also when no length is given.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxReplyBytes));
  // Copied by curl, so a later SetUserAgent cannot pull the text from under a running transfer.
  if (!UserAgent().empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, UserAgent().c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnBody);
  // curl keeps this bare pointer, so the request must stay at its address until the transfer is
  // detached.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    done_ = networkError_ = true;
    error_ = "cannot start an HTTP transfer";
  }
}

bool HttpRequest::Poll() {
  if (done_) return true;
  // Polling an unsent request starts it. Send can fail at once, hence the second look at done_.
  if (!sent_) Send();
  if (done_) return true;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  // Does the work that is ready and returns without waiting, so progress depends on being polled
  // repeatedly.
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg == CURLMSG_DONE) Finish(msg->data.result);
  }
  return done_;
}

void HttpRequest::Finish(int curlCode) {
  done_ = true;
  auto* easy = static_cast<CURL*>(easy_);
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode_);
  auto code = static_cast<CURLcode>(curlCode);
  if (code == CURLE_OK) {
    // A status of 400 or more is not a network error: the body stays readable, and a 404 gives the
    // error "HTTP 404".
    if (responseCode_ >= 400) error_ = "HTTP " + std::to_string(responseCode_);
    return;
  }
  networkError_ = true;
  // A failed transfer may have delivered part of the reply; it is dropped so it cannot pass for a
  // whole one.
  body_.clear();
  // When OnBody stops the transfer, curl reports just a write error; overCap_ preserves the real
  // cause.
  if (overCap_ || code == CURLE_FILESIZE_EXCEEDED)
    error_ = "reply larger than " + std::to_string(settings_.maxReplyBytes) + " bytes";
  else
    error_.assign(errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code));
}

void HttpRequest::Abort() {
  if (done_) return;
  // Marks the request finished, so later polls return true at once and neither send nor perform
  // anything.
  done_ = networkError_ = true;
  body_.clear();
  error_ = "aborted";
  auto* easy = static_cast<CURL*>(easy_);
  auto* multi = static_cast<CURLM*>(multi_);
  if (multi && easy) curl_multi_remove_handle(multi, easy);
}

int HttpRequest::RunOn(Behaviour& host, std::shared_ptr<HttpRequest> request,
                       std::function<void(const HttpRequest&)> onSuccess,
                       std::function<void(const HttpRequest&)> onError) {
  request->Send();
  // The closure owns the request: when the host is destroyed the transfer is torn down with it.
  return host.StartRoutine([request = std::move(request), onSuccess = std::move(onSuccess), onError = std::move(onError)] {
    // Returning true keeps the routine going for another poll; false ends it after the callback. A
    // failure inside Send also arrives here, since Poll then returns true at once.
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
