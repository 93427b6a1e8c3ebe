#pragma once
// The save store's JSON writer: compact, members in order, and the escaping the save file has always used
// (\" \\ \b \f \n \r \t, and \u with four lower-case hex digits for every other code outside 32..126).
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

void AppendJsonString(std::string& out, std::string_view utf8);
void AppendCompactJson(std::string& out, const nlohmann::ordered_json& value);
std::string ToCompactJson(const nlohmann::ordered_json& value);
