// HttpRequest's transfer on the desktop: libcurl's multi interface, polled without waiting.
#include "engine/net/curl_library_native.h"
#include "engine/net/http_request.h"

namespace engine {

struct HttpTransfer {
  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* r = static_cast<HttpRequest*>(self);
    size_t n = size * count;
    if (r->body_.size() + n > r->settings_.maxReplyBytes) {
      r->overCap_ = true;
      return 0;  // curl ends the transfer with a write error
    }
    r->body_.append(data, n);
    return n;
  }

  static void Finish(const CurlLibrary& curl, HttpRequest& r, CURLcode code) {
    r.done_ = true;
    curl.easy_getinfo(static_cast<CURL*>(r.handle_), CURLINFO_RESPONSE_CODE, &r.responseCode_);
    if (code == CURLE_OK) {
      if (r.responseCode_ >= 400) r.error_ = "HTTP " + std::to_string(r.responseCode_);
      return;
    }
    if (r.overCap_ || code == CURLE_FILESIZE_EXCEEDED)
      r.FailTransfer(r.OverCapError());
    else
      r.FailTransfer(r.errorBuffer_[0] ? r.errorBuffer_ : curl.easy_strerror(code));
  }
};

void HttpRequest::StartTransfer() {
  const CurlLibrary* curl = CurlLibrary::Get();
  if (!curl) {
    FailTransfer("cannot start an HTTP transfer: libcurl is missing");
    return;
  }
  // A request sent again after Reset keeps its handles (and the connections curl keeps with them).
  auto* easy = static_cast<CURL*>(handle_);
  if (easy) curl->easy_reset(easy);
  else easy = curl->easy_init();
  auto* multi = static_cast<CURLM*>(group_);
  if (!multi) multi = curl->multi_init();
  handle_ = easy;
  group_ = multi;
  if (!easy || !multi) {
    FailTransfer("cannot start an HTTP transfer");
    return;
  }
  curl->easy_setopt(easy, CURLOPT_URL, url_.c_str());
  curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
  curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
  // Neither the first address nor a redirect may lead anywhere but the web (no file:, ftp:, ...).
  curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl->easy_setopt(easy, CURLOPT_MAXREDIRS, settings_.maxRedirects);
  curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxReplyBytes));
  // Copied by curl, so a later SetUserAgent cannot pull the text from under a running transfer.
  if (!userAgent().empty()) curl->easy_setopt(easy, CURLOPT_USERAGENT, userAgent().c_str());
  curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (curl->multi_add_handle(multi, easy) != CURLM_OK) FailTransfer("cannot start an HTTP transfer");
}

// Handles exist only once the library was loaded, so the calls below never load it.
void HttpRequest::MoveTransfer() {
  auto* multi = static_cast<CURLM*>(group_);
  if (!multi) return;
  const CurlLibrary& curl = *CurlLibrary::Get();
  int running = 0;
  curl.multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
    if (msg->msg == CURLMSG_DONE) HttpTransfer::Finish(curl, *this, msg->data.result);
  }
}

void HttpRequest::StopTransfer() {
  auto* easy = static_cast<CURL*>(handle_);
  auto* multi = static_cast<CURLM*>(group_);
  if (multi && easy) CurlLibrary::Get()->multi_remove_handle(multi, easy);
}

void HttpRequest::CloseTransfer() {
  StopTransfer();
  if (auto* easy = static_cast<CURL*>(handle_)) CurlLibrary::Get()->easy_cleanup(easy);
  if (auto* multi = static_cast<CURLM*>(group_)) CurlLibrary::Get()->multi_cleanup(multi);
  handle_ = group_ = nullptr;
}

}  // namespace engine
