#pragma once
// Where the gift timer asks for the current time: the host in the resource "Settings/TimeService"
// ({"Host": "http://127.0.0.1:18731"}), or $SKYRUNG_TIME_SERVICE when set; in a browser, the page's own
// origin. The path is fixed.
#include <string>

namespace TimeService {

inline constexpr const char* HostEnvironment = "SKYRUNG_TIME_SERVICE";
inline constexpr const char* DefaultHost = "http://127.0.0.1:18731";
inline constexpr const char* Path = "/api/json/utc/now";

std::string Host();
// Built once and again only when the variable or the resource folder changes, so asking on every game
// over reads no file; the text stays valid until then.
const std::string& NowUrl();
// The JSON body the service answers with for a given file time.
std::string ReplyBody(long long currentFileTime);

}  // namespace TimeService
