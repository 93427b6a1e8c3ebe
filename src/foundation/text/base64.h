#pragma once
// Standard base64 with "=" padding and no line breaks (Nettle underneath).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oakhollow {

std::string Base64Encode(const uint8_t* data, size_t size);
inline std::string Base64Encode(const std::vector<uint8_t>& bytes) { return Base64Encode(bytes.data(), bytes.size()); }
// Nothing when the text is not valid base64 (bad characters, broken padding).
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace Oakhollow
