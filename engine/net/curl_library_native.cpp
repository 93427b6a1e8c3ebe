/*
 * Loads libcurl at run time and hands out a table of its functions. The first call of Get does the
 * loading, and later calls return the same pointer, or null if it failed.
 */
#include "engine/net/curl_library_native.h"

#include <mutex>

#include "engine/io/log.h"
#include "engine/util/shared_library_native.h"

namespace engine {
namespace {

const CurlLibrary* Load() {
  // The soname the build linked against: version 4 is libcurl's ABI since 2006.
  void* lib = OpenSharedLibrary("libcurl.so.4", "[HttpRequest] cannot load libcurl");
  if (!lib) return nullptr;
  // Static, so the pointer handed out stays valid after the function returns.
  static CurlLibrary curl;
  // Stops at the first symbol that cannot be bound; a partly filled table is never handed out.
  const bool bound = BindSymbol(lib, "curl_global_init", curl.global_init) && BindSymbol(lib, "curl_easy_init", curl.easy_init) &&
                     BindSymbol(lib, "curl_easy_reset", curl.easy_reset) && BindSymbol(lib, "curl_easy_setopt", curl.easy_setopt) &&
                     BindSymbol(lib, "curl_easy_getinfo", curl.easy_getinfo) &&
                     BindSymbol(lib, "curl_easy_strerror", curl.easy_strerror) &&
                     BindSymbol(lib, "curl_easy_cleanup", curl.easy_cleanup) && BindSymbol(lib, "curl_multi_init", curl.multi_init) &&
                     BindSymbol(lib, "curl_multi_add_handle", curl.multi_add_handle) &&
                     BindSymbol(lib, "curl_multi_perform", curl.multi_perform) &&
                     BindSymbol(lib, "curl_multi_info_read", curl.multi_info_read) &&
                     BindSymbol(lib, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                     BindSymbol(lib, "curl_multi_cleanup", curl.multi_cleanup);
  if (!bound) {
    Log::Error("[HttpRequest] libcurl lacks a function the transfers use");
    return nullptr;
  }
  // Must come before other use of libcurl, so it runs here, before any caller can have the table.
  curl.global_init(CURL_GLOBAL_DEFAULT);
  return &curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  static std::once_flag once;
  static const CurlLibrary* loaded = nullptr;
  // Threads arriving together wait for the one load. A null result is kept too, so a missing
  // library is not tried again.
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace engine
