#pragma once
// libcurl, loaded when the first HTTP transfer starts rather than with the game: it and the two dozen
// libraries it needs (TLS, Kerberos, LDAP, ...) would otherwise be loaded and relocated before main, on
// the way to a first screen that asks nothing of the network.
#include <curl/curl.h>

namespace engine {

struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_cleanup) multi_cleanup;

  // The library, loaded and globally initialised on the first call; null (said once in the log) when it
  // cannot be loaded, and every transfer fails.
  static const CurlLibrary* Get();
};

}  // namespace engine
