#pragma once
// One HTTP GET, on libcurl's multi interface on the desktop and the browser's fetch on the web (where an
// address without a host is the page's own origin). It never blocks the frame: Poll() moves the transfer on and
// returns at once, and RunOn() polls it once per frame from a routine of a behaviour, so the request dies
// with that behaviour (and its scene) and then calls nothing. Only http and https are spoken, redirects
// included; https verifies the peer; the reply is capped in size; both timeouts come from HttpSettings.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Behaviour;

struct HttpSettings {
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 6000;
  size_t maxReplyBytes = 256 * 1024;
  long maxRedirects = 5;

  // The settings every new request starts from: these defaults, overridden by the optional resource
  // "Settings/Http" ({"ConnectTimeoutSeconds": 3, "TimeoutSeconds": 6, "MaxReplyBytes": 262144,
  // "MaxRedirects": 5}), or whatever SetDefaults was given last. The resource is read once per resource
  // folder (and again after ResetDefaults), so asking in play reads no file.
  static HttpSettings Defaults();
  static void SetDefaults(const HttpSettings& settings);
  static void ResetDefaults();
};

class HttpRequest {
 public:
  static std::shared_ptr<HttpRequest> Get(std::string url, HttpSettings settings = HttpSettings::Defaults());
  // A request to be Reset and sent again and again, made with room for an address, a small reply and an
  // error, so that asking again allocates nothing on the caller's side.
  static std::shared_ptr<HttpRequest> Reusable();
  // The User-Agent every request sends ("Name/1.0"); the game sets it at start-up. Empty: none.
  static void SetUserAgent(std::string userAgent);
  static const std::string& userAgent();
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Starts the transfer. A request is sent once; sending again does nothing.
  void Send();
  // Moves the transfer on without waiting; true once it has finished, one way or the other.
  bool Poll();
  // Ends the transfer now; it finishes as a network error.
  void Abort();
  // Makes the request as new for `url`, to be sent again; a transfer still running is ended first. The
  // texts keep their room and the transfer's handles are used again.
  void Reset(std::string_view url, const HttpSettings& settings);

  bool isDone() const { return done_; }
  // No reply could be had: no connection, a timeout, a refused protocol, a reply over the cap, aborted.
  bool isNetworkError() const { return networkError_; }
  // A reply came with a status of 400 or more.
  bool isHttpError() const { return done_ && !networkError_ && responseCode_ >= 400; }
  long responseCode() const { return responseCode_; }
  const std::string& text() const { return body_; }
  // What went wrong, for the log; empty on success.
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }

  // Sends the request and polls it once per frame on `host`; then calls onSuccess, or onError for a
  // network or HTTP error, exactly once. Returns the routine's id. Nothing is called if the host dies first.
  static int RunOn(Behaviour& host, std::shared_ptr<HttpRequest> request,
                   std::function<void(const HttpRequest&)> onSuccess,
                   std::function<void(const HttpRequest&)> onError);

 private:
  friend struct HttpTransfer;
  HttpRequest(std::string url, HttpSettings settings);
  // The platform's transfer: libcurl's multi interface on the desktop (http_transfer_native.cpp), the
  // browser's fetch on the web (http_transfer_web.cpp).
  // Starts it; a transfer that cannot start finishes as a network error at once.
  void StartTransfer();
  // Moves it on without waiting; sets done_ when it has finished.
  void MoveTransfer();
  // Ends a running transfer; its handles stay for the next Send.
  void StopTransfer();
  // Frees the handles, at the end.
  void CloseTransfer();
  // A transfer ended without a reply: the reason, for the log.
  void FailTransfer(std::string_view reason);
  std::string OverCapError() const;

  std::string url_;
  HttpSettings settings_;
  void* handle_ = nullptr;
  void* group_ = nullptr;
  bool sent_ = false;
  bool done_ = false;
  bool networkError_ = false;
  bool overCap_ = false;
  long responseCode_ = 0;
  std::string body_;
  std::string error_;
  char errorBuffer_[256] = {};
};

}  // namespace engine
