#pragma once
// The text of a save file, deciphered and parsed: what both loading and the writer's backup check read.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace SaveText {

// False (with the reason in `error`, `out` untouched) when the text does not decipher under `key` or is
// not a key/value object.
bool Parse(const std::string& text, std::string_view key, nlohmann::ordered_json& out, std::string& error);
bool Reads(const std::string& text, std::string_view key);

}  // namespace SaveText
