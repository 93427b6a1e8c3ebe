/*
 * Converts bytes to base64 text and back through Nettle, with an empty optional marking text that
 * fails to decode.
 */
#include "foundation/text/base64.h"

#include <nettle/base64.h>

namespace Oakhollow {

std::string Base64Encode(const uint8_t* data, size_t size) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(size), '\0');
  if (size > 0) base64_encode_raw(out.data(), size, data);
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
  std::vector<uint8_t> out(BASE64_DECODE_LENGTH(text.size()) + 1);
  base64_decode_ctx ctx;
  base64_decode_init(&ctx);
  size_t written = out.size();
  if (!base64_decode_update(&ctx, &written, out.data(), text.size(), text.data())) return std::nullopt;
  // Catches text that stops early: "QUI=" decodes to "AB", but "QUI" without its padding is
  // refused.
  if (!base64_decode_final(&ctx)) return std::nullopt;
  out.resize(written);
  return out;
}

}  // namespace Oakhollow
