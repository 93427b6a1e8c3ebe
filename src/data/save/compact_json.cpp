/*
 * Turns a JSON value into text by appending to one string that the caller supplies.
 * AppendCompactJson walks objects and arrays recursively and hands keys and string values to
 * AppendJsonString, which escapes them so that the result is pure ASCII. ToCompactJson wraps the
 * walk for callers that want a new string.
 */
#include "data/save/compact_json.h"

#include <cstdio>

#include "engine/io/text_encoding.h"

namespace {

// A 16-bit unit needs at most four hex digits, so the escape is six characters plus the terminator
// and fits in buf.
void AppendUnitEscape(std::string& out, char16_t unit) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(unit));
  out += buf;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  // Pure ASCII text can skip the decoder, since each byte is already its own UTF-16 unit.
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  auto appendUnit = [&](char16_t u) {
    switch (u) {
      case u'"': out += "\\\""; return;
      case u'\\': out += "\\\\"; return;
      case u'\b': out += "\\b"; return;
      case u'\f': out += "\\f"; return;
      case u'\n': out += "\\n"; return;
      case u'\r': out += "\\r"; return;
      case u'\t': out += "\\t"; return;
      default:
        if (u >= 32 && u <= 126) {
          out += static_cast<char>(u);
        } else {
          AppendUnitEscape(out, u);
        }
    }
  };
  if (ascii) {
    for (char c : utf8) appendUnit(static_cast<char16_t>(c));
  } else {
    // Non-ASCII characters are written as their UTF-16 code units, so a supplementary one becomes a pair.
    for (size_t i = 0; i < utf8.size();) {
      char32_t cp = engine::text::NextCodePoint(utf8, i);
      if (cp >= 0x10000) {
        cp -= 0x10000;
        appendUnit(static_cast<char16_t>(0xD800 + (cp >> 10)));
        appendUnit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
      } else {
        appendUnit(static_cast<char16_t>(cp));
      }
    }
  }
  out += '"';
}

void AppendCompactJson(std::string& out, const nlohmann::ordered_json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      // An ordered_json object yields its members in insertion order, so the text keeps that order
      // too.
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        AppendCompactJson(out, member);
      }
      out += '}';
      break;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        AppendCompactJson(out, element);
      }
      out += ']';
      break;
    }
    case nlohmann::json::value_t::string:
      AppendJsonString(out, value.get_ref<const std::string&>());
      break;
    default:
      out += value.dump();  // numbers, booleans and null have no characters to escape
      break;
  }
}

std::string ToCompactJson(const nlohmann::ordered_json& value) {
  std::string out;
  AppendCompactJson(out, value);
  return out;
}
