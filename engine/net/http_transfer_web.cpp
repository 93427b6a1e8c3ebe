// HttpRequest's transfer in a browser: emscripten's fetch (an XMLHttpRequest), whose callbacks arrive
// between frames. The page's own origin answers an address without a host, so no cross-origin request is
// needed. The browser sets the User-Agent itself and follows redirects within its own rules.
#include <emscripten/fetch.h>

#include <cstring>

#include "engine/net/http_request.h"

namespace engine {

struct HttpTransfer {
  static HttpRequest* Owner(emscripten_fetch_t* fetch) { return static_cast<HttpRequest*>(fetch->userData); }

  static void OnSuccess(emscripten_fetch_t* fetch) {
    HttpRequest* r = Owner(fetch);
    if (!r) return;
    r->handle_ = nullptr;
    r->done_ = true;
    r->responseCode_ = fetch->status;
    if (r->overCap_ || fetch->numBytes > r->settings_.maxReplyBytes) {
      r->FailTransfer(r->OverCapError());
    } else {
      r->body_.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
  }

  static void OnError(emscripten_fetch_t* fetch) {
    HttpRequest* r = Owner(fetch);
    if (!r) return;
    r->handle_ = nullptr;
    fetch->userData = nullptr;
    // A status of 400 or more is a reply; anything else (0, a timeout, an abort) is no reply at all.
    if (fetch->status >= 400 && fetch->status < 600) {
      r->done_ = true;
      r->responseCode_ = fetch->status;
      r->error_ = "HTTP " + std::to_string(fetch->status);
    } else if (r->overCap_) {
      r->FailTransfer(r->OverCapError());
    } else {
      r->FailTransfer(fetch->statusText[0] ? fetch->statusText : "no reply");
    }
    emscripten_fetch_close(fetch);
  }

  // A reply past the cap is cut at the next poll rather than here, inside the browser's own handler.
  static void OnProgress(emscripten_fetch_t* fetch) {
    HttpRequest* r = Owner(fetch);
    if (r && fetch->dataOffset + fetch->numBytes > r->settings_.maxReplyBytes) r->overCap_ = true;
  }
};

void HttpRequest::StartTransfer() {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  // The browser has one deadline for the whole request; the connect timeout is inside it.
  attr.timeoutMSecs = static_cast<unsigned long>(settings_.totalTimeoutMs);
  attr.userData = this;
  attr.onsuccess = &HttpTransfer::OnSuccess;
  attr.onerror = &HttpTransfer::OnError;
  attr.onprogress = &HttpTransfer::OnProgress;
  // Only the web's own schemes, and a plain path on the page's origin.
  if (url_.rfind("http://", 0) != 0 && url_.rfind("https://", 0) != 0 && url_.rfind('/', 0) != 0) {
    FailTransfer("only http and https addresses are fetched");
    return;
  }
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, url_.c_str());
  // A fetch that failed at once has called its handler, which closed it already.
  if (done_) return;
  handle_ = fetch;
  if (!fetch) FailTransfer("cannot start an HTTP transfer");
}

void HttpRequest::MoveTransfer() {
  if (overCap_ && handle_) {
    StopTransfer();
    FailTransfer(OverCapError());
  }
}

void HttpRequest::StopTransfer() {
  auto* fetch = static_cast<emscripten_fetch_t*>(handle_);
  if (!fetch) return;
  handle_ = nullptr;
  // Closing a running fetch calls its error handler at once; it must find no owner.
  fetch->userData = nullptr;
  emscripten_fetch_close(fetch);
}

void HttpRequest::CloseTransfer() { StopTransfer(); }

}  // namespace engine
