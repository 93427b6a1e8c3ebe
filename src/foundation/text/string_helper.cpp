/*
 * Cuts, formats and parses short texts without keeping any state that changes between calls. The
 * vector and colour parsers strip their brackets with RemoveAll, then hand the rest to
 * ParseFloatList, which passes each comma-separated piece to TryParseFloat. The TryParse functions
 * report failure by returning false, while the parsers above them either throw TableError or log
 * and return a fallback.
 */
#include "foundation/text/string_helper.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <regex>

#include "engine/io/number_text.h"
#include "foundation/text/base64.h"
#include "foundation/text/table_error.h"
#include "engine/io/log.h"

namespace Oakhollow {

namespace {
constexpr std::string_view kResourcesPrefix = "Assets/Resources/";

// Two digits is a minimum, not a limit: 5 gives "05" and 125 gives "125".
std::string TwoDigits(int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}
}  // namespace

std::string StringHelper::RemoveAll(std::string_view text, std::string_view what) {
  std::string out(text);
  // An empty pattern is found at every position and erases nothing, so the loop below would never
  // end.
  if (what.empty()) return out;
  // The search resumes at the cut, so a match formed by joining the text around it stays: "aabb"
  // without "ab" gives "ab".
  size_t at = 0;
  while ((at = out.find(what, at)) != std::string::npos) out.erase(at, what.size());
  return out;
}

// The result points into the caller's text and must not outlive it.
std::string_view StringHelper::Trim(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

std::string StringHelper::FilterNumbers(const std::string& unformattedNumber) {
  // Built once, on first use, since compiling a regex is slow. Matches are joined with nothing
  // between them, so "1,234.5 won" gives "1234.5"; signs are lost.
  static const std::regex number(R"((\d+\.?\d*|\.\d+))");
  std::string out;
  for (auto it = std::sregex_iterator(unformattedNumber.begin(), unformattedNumber.end(), number);
       it != std::sregex_iterator(); ++it) {
    out += it->str();
  }
  return out;
}

std::string StringHelper::RemoveNumbers(const std::string& targetString) {
  std::string out;
  out.reserve(targetString.size());
  for (char c : targetString) {
    // Only ASCII digits are dropped, so the bytes of multi-byte UTF-8 characters pass through
    // whole.
    if (c < '0' || c > '9') out += c;
  }
  return out;
}

std::string StringHelper::GetResourcePath(std::string_view originPath) { return RemoveAll(originPath, kResourcesPrefix); }

std::string StringHelper::GetResourcePathWithoutExtension(std::string_view originPath) {
  std::string path = GetResourcePath(originPath);
  // Cuts at the first dot, not the last: "Assets/Resources/Maps/a.b.txt" gives "Maps/a".
  size_t dot = path.find('.');
  if (dot != std::string::npos) path.resize(dot);
  return path;
}

std::string StringHelper::GetNumberStringWithMonetaryExpression(int64_t targetNumber) {
  // Negating the lowest int64_t directly would overflow. Adding 1 before the negation and again
  // after it, as unsigned, gives the right magnitude for every value.
  uint64_t magnitude = targetNumber < 0 ? static_cast<uint64_t>(-(targetNumber + 1)) + 1 : static_cast<uint64_t>(targetNumber);
  std::string digits = std::to_string(magnitude);
  std::string out;
  int count = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    // Digits are taken from the right, with a comma ahead of each further group of three: 1234567
    // gives "1,234,567". The sign goes on last so that it is not counted as a digit.
    if (count > 0 && count % 3 == 0) out.insert(out.begin(), ',');
    out.insert(out.begin(), *it);
    ++count;
  }
  if (targetNumber < 0) out.insert(out.begin(), '-');
  return out;
}

// Minutes, seconds and hundredths: 83456 gives "01:23:45", the last digit being cut, not rounded.
// Minutes do not roll over into hours, so one hour reads "60:00:00".
std::string StringHelper::GetTimeStringByMilliSeconds(int64_t milliSeconds) {
  int64_t minutes = milliSeconds / 60000;
  int64_t seconds = (milliSeconds / 1000) % 60;
  int64_t hundredths = (milliSeconds % 1000) / 10;
  return TwoDigits(minutes) + ":" + TwoDigits(seconds) + ":" + TwoDigits(hundredths);
}

// Hours, minutes and seconds: 3725 gives "01:02:05". Hours run on past 24.
std::string StringHelper::GetTimeStringBySeconds(int64_t seconds) {
  return TwoDigits(seconds / 3600) + ":" + TwoDigits((seconds / 60) % 60) + ":" + TwoDigits(seconds % 60);
}

std::string StringHelper::DeleteSpace(std::string_view str) { return RemoveAll(str, " "); }

bool StringHelper::TryParseInt(std::string_view text, int& value) {
  text = Trim(text);
  // std::from_chars accepts neither leading white space nor a plus sign, so both are taken off
  // first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12a" fails. `value` may already hold 12 by then; read it
  // only after a true result.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool StringHelper::TryParseFloat(std::string_view text, float& value) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Only plain decimal texts: no "inf", "nan" or hex forms.
  if (text.empty()) return false;
  size_t start = text.front() == '-' ? 1 : 0;
  // Looks at the first character after a minus sign: "-.5" goes on to the parser, "-inf" stops
  // here.
  if (start >= text.size() || !((text[start] >= '0' && text[start] <= '9') || text[start] == '.')) return false;
  auto r = engine::number_text::FromChars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Accepts just the two words, in any letter case; "1" and "0" are refused. `value` is left alone
// on failure.
bool StringHelper::TryParseBool(std::string_view text, bool& value) {
  text = Trim(text);
  auto equalsNoCase = [&](std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char c = text[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (equalsNoCase("true")) {
    value = true;
    return true;
  }
  if (equalsNoCase("false")) {
    value = false;
    return true;
  }
  return false;
}

// `values` must have room for `count` floats. Pieces beyond `count` are not looked at, so "1,2,3"
// with a count of 2 returns 2. An empty piece ends the parse: "1,,3" returns 1.
int StringHelper::ParseFloatList(std::string_view text, float* values, int count) {
  int parsed = 0;
  size_t start = 0;
  while (parsed < count) {
    if (start > text.size()) break;
    size_t comma = text.find(',', start);
    std::string_view piece = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (!TryParseFloat(piece, values[parsed])) break;
    ++parsed;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return parsed;
}

engine::Vec2 StringHelper::Vector2FromString(std::string_view vectorString) {
  // Brackets are optional: "(1.5, 2)" and "1.5, 2" give the same vector, as TryParseFloat trims
  // the space.
  std::string text = RemoveAll(RemoveAll(vectorString, "("), ")");
  float v[2] = {0, 0};
  if (ParseFloatList(text, v, 2) < 2) throw TableError("[StringHelper]Vector2 string parsing error - " + text);
  return {v[0], v[1]};
}

engine::Vec3 StringHelper::Vector3FromString(std::string_view vectorString) {
  std::string text = RemoveAll(RemoveAll(vectorString, "("), ")");
  // Starting from zero matters, because a short text is logged but still used: "1,2" gives (1, 2,
  // 0).
  float v[3] = {0, 0, 0};
  if (ParseFloatList(text, v, 3) < 3) {
    engine::Log::Error("[TileMapEditor]Vector3 string parsing error - " + text);
  }
  return {v[0], v[1], v[2]};
}

engine::Color StringHelper::ColorFromString(std::string_view colorString) {
  std::string text = RemoveAll(RemoveAll(colorString, "RGBA("), ")");
  // Alpha starts at zero too, so a text with only three components gives a fully transparent
  // colour.
  float v[4] = {0, 0, 0, 0};
  if (ParseFloatList(text, v, 4) < 4) {
    engine::Log::Error("[TileMapEditor]Color string parsing error - " + text);
  }
  return {v[0], v[1], v[2], v[3]};
}

// Alpha is not written. Each channel is clamped to 0..1 and rounded, so 0.5 becomes 127.5, then
// 128, written "80". The clamp keeps each channel to two digits, which the buffer size relies on.
std::string StringHelper::ColorToHex(const engine::Color& color) {
  auto byte = [](float c) {
    float clamped = c < 0 ? 0 : c > 1 ? 1 : c;
    return static_cast<unsigned>(std::lround(clamped * 255.f));
  };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b));
  return buf;
}

engine::Color StringHelper::HexToColor(std::string_view hexText) {
  std::string hex = RemoveAll(RemoveAll(hexText, "0x"), "#");
  if (hex.size() < 6) throw TableError("[StringHelper]hex colour too short - " + hex);
  auto pair = [&](size_t at, unsigned& out) {
    auto r = std::from_chars(hex.data() + at, hex.data() + at + 2, out, 16);
    // Parsing may stop after one digit, as in "1G", so the end position is checked as well as the
    // error code.
    return r.ec == std::errc() && r.ptr == hex.data() + at + 2;
  };
  unsigned r = 0, g = 0, b = 0, a = 255;
  // Alpha is read only from exactly eight digits and is otherwise opaque: "#FF8000" gives red 1,
  // green 128/255, blue 0, alpha 1. Unlike a short text, a bad digit does not throw but yields
  // white.
  if (!pair(0, r) || !pair(2, g) || !pair(4, b) || (hex.size() == 8 && !pair(6, a))) {
    engine::Log::Info("[StringHelper]not a hexadecimal colour - " + hex);
    return engine::Color::White();
  }
  return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}

std::string StringHelper::EncodeBase64(std::string_view source) {
  return Base64Encode(reinterpret_cast<const uint8_t*>(source.data()), source.size());
}

// The decoded bytes are returned as they are, with no check that they form readable text. Invalid
// base64 throws TableError.
std::string StringHelper::DecodeBase64(std::string_view encoded) {
  auto bytes = Base64Decode(encoded);
  if (!bytes) throw TableError("[StringHelper]invalid base64 text");
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace Oakhollow
