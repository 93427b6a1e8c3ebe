#include "data/save/time_service.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"

namespace TimeService {

std::string Host() {
#ifdef __EMSCRIPTEN__
  // A page asks its own origin, which serves the time beside the page: another host would be a
  // cross-origin request the service need not allow.
  return {};
#else
  if (const char* env = std::getenv(HostEnvironment); env && *env) return env;
  if (auto text = engine::Resources::LoadText("Settings/TimeService")) {
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_object() && json.contains("Host") && json["Host"].is_string()) return json["Host"].get<std::string>();
    engine::Log::Warning("[TimeService]Settings/TimeService has no \"Host\" text, using the default - " +
                         std::string(DefaultHost));
  }
  return DefaultHost;
#endif
}

const std::string& NowUrl() {
  struct Made {
    std::mutex mutex;
    bool made = false;
    // Where the host came from: the variable's text, or the resource folder when it was unset.
    bool fromVariable = false;
    std::string variable;
    std::filesystem::path root;
    std::string url;
  };
  static Made& made = *new Made;
  std::lock_guard lock(made.mutex);
  const char* env = std::getenv(HostEnvironment);
  const bool fromVariable = env && *env;
  const std::filesystem::path& root = engine::Paths::ResourceRoot();
  const bool same = made.made && made.fromVariable == fromVariable &&
                    (fromVariable ? made.variable == env : made.root == root);
  if (same) return made.url;
  std::string host = Host();
  while (!host.empty() && host.back() == '/') host.pop_back();
  made.url = host + Path;
  made.fromVariable = fromVariable;
  made.variable = fromVariable ? env : "";
  made.root = root;
  made.made = true;
  return made.url;
}

std::string ReplyBody(long long currentFileTime) {
  nlohmann::json body = {{"currentFileTime", currentFileTime}};
  return body.dump();
}

}  // namespace TimeService
