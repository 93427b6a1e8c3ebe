/*
 * Converts text between UTF-8, code points and UTF-16, in units or in bytes. NextCodePoint does
 * all the UTF-8 decoding and AppendUtf8 all the encoding, so the rules for malformed input sit in
 * few places. Surrogate pairs are made and joined only in the two UTF-16 conversions, and byte
 * order matters only in the byte functions around them.
 */
#include "engine/io/text_encoding.h"

namespace engine::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

char32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) { ++i; return b0; }
  // The lead byte's top bits give the length; 0 marks a stray continuation byte or a byte that can
  // start nothing.
  int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) { ++i; return kReplacement; }
  // Keeps the lead byte's payload bits. For E2 82 AC the length is 3 and the mask 0x0F, leaving 2;
  // the loop then makes 0x82 and finally 0x20AC.
  char32_t cp = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    // Only the lead byte is skipped, so what follows is decoded afresh: C3 41 gives U+FFFD and
    // then "A".
    if ((b & 0xC0) != 0x80) { ++i; return kReplacement; }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The smallest code point that needs each length, indexed by that length. C0 80 decodes to 0,
  // below 0x80, and is refused as overlong.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  // Moved before the range check, so an overlong form or an encoded surrogate is consumed whole
  // and gives one U+FFFD.
  i += len;
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) out += NextCodePoint(utf8, i);
  return out;
}

bool IsValidUtf8(std::string_view utf8) {
  static constexpr std::string_view kEncodedReplacement = "\xEF\xBF\xBD";
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    // A replacement that was not written as one marks a malformed sequence.
    if (NextCodePoint(utf8, i) == kReplacement && utf8.substr(at, i - at) != kEncodedReplacement) return false;
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no sequence gives more UTF-16 units than it has bytes.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = NextCodePoint(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten, 0x200, give
      // DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        ++i;
      } else {
        // Only the lone high surrogate is replaced; the unit after it is handled in its own turn.
        c = kReplacement;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::vector<uint8_t> Utf8ToUtf16LeBytes(std::string_view utf8, bool withBom) {
  std::u16string u = Utf8ToUtf16(utf8);
  std::vector<uint8_t> out;
  out.reserve(u.size() * 2 + 2);
  if (withBom) {
    out.push_back(0xFF);
    out.push_back(0xFE);
  }
  for (char16_t c : u) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

bool HasUtf16Bom(const uint8_t* data, size_t size) {
  return size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
}

std::string Utf16BytesToUtf8(const uint8_t* data, size_t size) {
  bool bigEndian = false;
  size_t start = 0;
  if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
    bigEndian = true;
    start = 2;
  } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
    start = 2;
  }
  std::u16string u;
  u.reserve((size - start) / 2);
  // Stops when fewer than two bytes remain, so FF FE 41 00 42 gives just "A".
  for (size_t i = start; i + 1 < size; i += 2) {
    u += bigEndian ? static_cast<char16_t>((data[i] << 8) | data[i + 1])
                   : static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  }
  return Utf16ToUtf8(u);
}

std::string DecodeText(const std::vector<uint8_t>& bytes) {
  if (HasUtf16Bom(bytes.data(), bytes.size())) return Utf16BytesToUtf8(bytes.data(), bytes.size());
  // Drops the UTF-8 mark EF BB BF if present. The remaining bytes are copied as they are, without
  // a check that they are valid UTF-8.
  size_t start = (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
  return std::string(bytes.begin() + static_cast<long>(start), bytes.end());
}

}  // namespace engine::text
