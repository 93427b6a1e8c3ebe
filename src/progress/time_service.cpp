/*
 * Chooses the time service's host and builds the request address and the reply body. The
 * environment variable wins, then the Settings/TimeService resource, then the built-in default.
 */
#include "progress/time_service.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/io/resources.h"

namespace TimeService {

std::string Host() {
  if (const char* env = std::getenv(HostEnvironment); env && *env) return env;
  if (auto text = engine::Resources::LoadText("Settings/TimeService")) {
    // Parsing with exceptions off yields a discarded value for malformed text; it fails is_object
    // and leads to the same warning and default.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object() && json.contains("Host") && json["Host"].is_string()) return json["Host"].get<std::string>();
    engine::Log::Warning("[TimeService]Settings/TimeService has no \"Host\" text, using the default - " +
                         std::string(DefaultHost));
  }
  return DefaultHost;
}

std::string NowUrl() {
  std::string host = Host();
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + Path;
}

std::string ReplyBody(long long currentFileTime) {
  nlohmann::json body = {{"currentFileTime", currentFileTime}};
  return body.dump();
}

}  // namespace TimeService
