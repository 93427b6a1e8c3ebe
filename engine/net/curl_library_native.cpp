#include "engine/net/curl_library_native.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/io/log.h"

namespace engine {
namespace {

template <class F>
bool Bind(void* lib, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(lib, name));
  return to != nullptr;
}

const CurlLibrary* Load() {
  // The soname the build linked against: version 4 is libcurl's ABI since 2006.
  void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    Log::Error(std::string("[HttpRequest] cannot load libcurl: ") + (why ? why : "unknown"));
    return nullptr;
  }
  static CurlLibrary curl;
  const bool bound = Bind(lib, "curl_global_init", curl.global_init) && Bind(lib, "curl_easy_init", curl.easy_init) &&
                     Bind(lib, "curl_easy_reset", curl.easy_reset) && Bind(lib, "curl_easy_setopt", curl.easy_setopt) &&
                     Bind(lib, "curl_easy_getinfo", curl.easy_getinfo) &&
                     Bind(lib, "curl_easy_strerror", curl.easy_strerror) &&
                     Bind(lib, "curl_easy_cleanup", curl.easy_cleanup) && Bind(lib, "curl_multi_init", curl.multi_init) &&
                     Bind(lib, "curl_multi_add_handle", curl.multi_add_handle) &&
                     Bind(lib, "curl_multi_perform", curl.multi_perform) &&
                     Bind(lib, "curl_multi_info_read", curl.multi_info_read) &&
                     Bind(lib, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                     Bind(lib, "curl_multi_cleanup", curl.multi_cleanup);
  if (!bound) {
    Log::Error("[HttpRequest] libcurl lacks a function the transfers use");
    return nullptr;
  }
  // The library stays loaded for the life of the process, as a linked one would.
  curl.global_init(CURL_GLOBAL_DEFAULT);
  return &curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
  static std::once_flag once;
  static const CurlLibrary* loaded = nullptr;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace engine
