#pragma once
// Conversions between UTF-8 (the engine's text) and UTF-16 little-endian (the save file and the
// enciphered resources). Malformed input is replaced with U+FFFD, never read past its end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// UTF-16LE bytes, optionally preceded by the byte-order mark FF FE.
std::vector<uint8_t> Utf8ToUtf16LeBytes(std::string_view utf8, bool withBom);
// Reads UTF-16 bytes: a BOM (either order) decides the order, otherwise little-endian. An odd last byte is dropped.
std::string Utf16BytesToUtf8(const uint8_t* data, size_t size);

// Decodes a text resource: UTF-8 with or without BOM, or UTF-16 with a BOM.
std::string DecodeText(const std::vector<uint8_t>& bytes);

bool HasUtf16Bom(const uint8_t* data, size_t size);

// One code point of UTF-8 at `i`, moving `i` past it; a malformed byte comes out as U+FFFD and is skipped
// alone, so a walk never stalls or reads past the end.
char32_t NextCodePoint(std::string_view utf8, size_t& i);
std::u32string Utf8ToCodePoints(std::string_view utf8);
// Whether the text is well-formed UTF-8 (no stray byte, overlong form, surrogate or code past U+10FFFF).
bool IsValidUtf8(std::string_view utf8);

// Appends one code point as UTF-8 (the caller keeps it within U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine::text
