/*
 * Reads JSON text into nlohmann values with a recursive-descent parser that works directly on the
 * caller's bytes. Run skips white space, reads one value and requires that nothing follows it;
 * ParseValue picks a reader from the first character, and the object and array readers call it
 * again for their contents. They all share pos_, the byte offset of the next unread character, and
 * Fail turns that offset into a line and column when it throws. One template serves both json and
 * ordered_json, differing only in how members are stored.
 */
#include "data/tables/lenient_json.h"

#include <charconv>
#include <cstdio>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "engine/io/number_text.h"
#include "engine/io/text_encoding.h"

namespace Oakhollow {

JsonParseError::JsonParseError(const std::string& reason, size_t line, size_t column)
    : TableError("[Json]" + reason + " at line " + std::to_string(line) + ", column " + std::to_string(column)),
      line_(line),
      column_(column) {}

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

template <class Json>
class Parser {
 public:
  Parser(std::string_view text, int maxDepth) : s_(text), maxDepth_(maxDepth) {}

  // A parser is good for one run, since pos_ is not reset. Input holding nothing but white space
  // is reported as empty too.
  Json Run() {
    SkipSpace();
    if (pos_ >= s_.size()) Fail("empty input");
    Json value = ParseValue(0);
    SkipSpace();
    if (pos_ < s_.size()) Fail("unexpected content after the value");
    return value;
  }

 private:
  // The position is worked out only on failure, by rescanning from the start up to pos_, so pos_
  // must stand at the place to report before this is called. Continuation bytes (10xxxxxx) are not
  // counted, which makes the column a count of characters rather than bytes.
  [[noreturn]] void Fail(const std::string& reason) const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < pos_ && i < s_.size(); ++i) {
      unsigned char c = static_cast<unsigned char>(s_[i]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column;
      }
    }
    throw JsonParseError(reason, line, column);
  }

  // Decodes one UTF-8 sequence at pos_ without moving; malformed bytes count as one replacement character.
  uint32_t PeekCodePoint(size_t& length) const {
    unsigned char c = static_cast<unsigned char>(s_[pos_]);
    length = 1;
    if (c < 0x80) return c;
    size_t need = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : 0;
    // On every failure length stays 1, so the caller steps over one byte and decodes again from
    // the next.
    if (need == 0 || pos_ + need >= s_.size()) return kReplacement;
    // The mask keeps the lead byte's payload bits: five, four or three for one, two or three
    // continuation bytes. For E2 82 AC, 0xE2 & 0x0F is 2, then 0x82, then 0x20AC.
    uint32_t cp = c & (0x3F >> need);
    for (size_t k = 1; k <= need; ++k) {
      unsigned char t = static_cast<unsigned char>(s_[pos_ + k]);
      if ((t & 0xC0) != 0x80) return kReplacement;
      cp = (cp << 6) | (t & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values above the Unicode range. E0 80 80 decodes to
    // 0, below the 0x800 minimum of a three-byte form.
    if (cp < kMin[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    length = need + 1;
    return cp;
  }

  static bool IsSpace(uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
  }

  void SkipSpace() {
    while (pos_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c < 0x80) {
        if (!IsSpace(c)) return;
        ++pos_;
        continue;
      }
      size_t length = 1;
      uint32_t cp = PeekCodePoint(length);
      // A malformed byte decodes to U+FFFD, which is no space, so it stops the skipping and is
      // left for the caller to reject.
      if (!IsSpace(cp)) return;
      pos_ += length;
    }
  }

  // Commas are optional between elements; one is skipped if present.
  void SkipSeparator() {
    SkipSpace();
    if (pos_ < s_.size() && s_[pos_] == ',') {
      ++pos_;
      SkipSpace();
    }
  }

  // Depth counts the containers around the value, so scalars add nothing. With a maxDepth of 1,
  // [1] is read and [[1]] fails.
  Json ParseValue(int depth) {
    if (pos_ >= s_.size()) Fail("unexpected end of input");
    char c = s_[pos_];
    switch (c) {
      case '{':
        return ParseObject(depth + 1);
      case '[':
        return ParseArray(depth + 1);
      case '"':
        return Json(ParseString());
      case 't':
        ExpectWord("true");
        return Json(true);
      case 'f':
        ExpectWord("false");
        return Json(false);
      case 'n':
        ExpectWord("null");
        return Json(nullptr);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) return ParseNumber();
        Fail(std::string("unexpected character '") + DescribeChar() + "'");
    }
  }

  // Needs pos_ inside the input. It shows one byte, so a tab appears as \x09 and a multi-byte
  // character only by its first byte.
  std::string DescribeChar() const {
    unsigned char c = static_cast<unsigned char>(s_[pos_]);
    if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    return buf;
  }

  void ExpectWord(std::string_view word) {
    // substr stops at the end of the input, so a cut-off word such as "tru" simply compares
    // unequal. pos_ has not moved yet, so the error points at the word's first letter.
    if (s_.substr(pos_, word.size()) != word) Fail(std::string("unexpected character '") + DescribeChar() + "'");
    pos_ += word.size();
  }

  void CheckDepth(int depth) const {
    if (depth > maxDepth_) Fail("nesting deeper than " + std::to_string(maxDepth_));
  }

  Json ParseObject(int depth) {
    // Checked before anything inside is read, which bounds the recursion and so the stack that
    // hostile or broken nesting can use.
    CheckDepth(depth);
    ++pos_;
    Json object = Json::object();
    // An ordered object finds a member by walking its list, so a large one (a bloated save) would take
    // quadratic time to read; an index of the names read so far keeps it linear.
    std::unordered_map<std::string, size_t> seen;
    SkipSpace();
    while (true) {
      if (pos_ >= s_.size()) Fail("unexpected end of input in an object");
      if (s_[pos_] == '}') {
        ++pos_;
        return object;
      }
      if (s_[pos_] != '"') Fail(std::string("expected a member name, found '") + DescribeChar() + "'");
      std::string name = ParseString();
      SkipSpace();
      if (pos_ >= s_.size() || s_[pos_] != ':') Fail("expected ':' after member name \"" + name + "\"");
      ++pos_;
      SkipSpace();
      if constexpr (std::is_same_v<Json, nlohmann::ordered_json>) {
        auto& members = object.template get_ref<typename Json::object_t&>();
        // The index is noted before the value is read; nested objects fill their own lists, so it
        // still holds afterwards. For {"a":1,"b":2,"a":3} the second a finds index 0, and the
        // result is a=3, b=2 in that order.
        auto [at, fresh] = seen.try_emplace(name, members.size());
        Json value = ParseValue(depth);
        if (fresh) {
          members.emplace_back(std::move(name), std::move(value));
        } else {
          (members.begin() + static_cast<std::ptrdiff_t>(at->second))->second = std::move(value);
        }
      } else {
        object[name] = ParseValue(depth);
      }
      SkipSeparator();
    }
  }

  Json ParseArray(int depth) {
    CheckDepth(depth);
    ++pos_;
    Json array = Json::array();
    SkipSpace();
    while (true) {
      if (pos_ >= s_.size()) Fail("unexpected end of input in an array");
      if (s_[pos_] == ']') {
        ++pos_;
        return array;
      }
      array.push_back(ParseValue(depth));
      // Only one comma is skipped, and only after an element: [1 2] and [1,] are read, while [,1]
      // and [1,,2] fail in ParseValue.
      SkipSeparator();
    }
  }

  // Expects pos_ just after the u and moves it only once all four digits are valid. Each digit
  // shifts in four bits, so 00e9 gives 0xE9.
  uint32_t ReadHex4() {
    if (pos_ + 4 > s_.size()) Fail("truncated \\u escape");
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      char h = s_[pos_ + k];
      v <<= 4;
      if (h >= '0' && h <= '9') v |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f') v |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') v |= static_cast<uint32_t>(h - 'A' + 10);
      else Fail("invalid \\u escape");
    }
    pos_ += 4;
    return v;
  }

  std::string ParseString() {
    ++pos_;  // opening quote
    std::string out;
    while (true) {
      if (pos_ >= s_.size()) Fail("unterminated string");
      unsigned char c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c == '\\') {
        size_t escapeStart = pos_++;
        if (pos_ >= s_.size()) Fail("unterminated string");
        char e = s_[pos_++];
        switch (e) {
          case '"': out += '"'; break;
          case '\\': out += '\\'; break;
          case '/': out += '/'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'n': out += '\n'; break;
          case 'r': out += '\r'; break;
          case 't': out += '\t'; break;
          case 'u': {
            uint32_t cp = ReadHex4();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              if (pos_ + 6 <= s_.size() && s_[pos_] == '\\' && s_[pos_ + 1] == 'u') {
                size_t save = pos_;
                pos_ += 2;
                uint32_t low = ReadHex4();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                  cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else {
                  pos_ = save;
                  cp = kReplacement;
                }
              } else {
                cp = kReplacement;
              }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              cp = kReplacement;
            }
            engine::text::AppendUtf8(out, static_cast<char32_t>(cp));
            break;
          }
          default: {
            // Steps back so DescribeChar sees the character after the backslash; pos_ then moves
            // to the backslash, where the error is reported.
            --pos_;
            std::string what = DescribeChar();
            pos_ = escapeStart;
            Fail("invalid escape '\\" + what + "'");
          }
        }
        continue;
      }
      // ASCII is copied as it stands, including raw line breaks and control characters, which
      // strict JSON would refuse.
      if (c < 0x80) {
        out += static_cast<char>(c);
        ++pos_;
        continue;
      }
      size_t length = 1;
      uint32_t cp = PeekCodePoint(length);
      engine::text::AppendUtf8(out, static_cast<char32_t>(cp));
      pos_ += length;
    }
  }

  Json ParseNumber() {
    size_t start = pos_;
    auto digit = [&](size_t i) { return i < s_.size() && s_[i] >= '0' && s_[i] <= '9'; };
    bool integral = true;
    if (s_[pos_] == '-') ++pos_;
    if (!digit(pos_)) Fail("invalid number");
    // A leading 0 ends the integer part, so 01 at the top level is the value 0 followed by
    // unexpected content.
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      while (digit(pos_)) ++pos_;
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      integral = false;
      ++pos_;
      if (!digit(pos_)) Fail("invalid number");
      while (digit(pos_)) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      // An exponent or fraction makes the number a double even when its value is whole: 1e2 is
      // stored as 100.0.
      integral = false;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digit(pos_)) Fail("invalid number");
      while (digit(pos_)) ++pos_;
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    if (integral) {
      if (*first == '-') {
        int64_t v = 0;
        auto r = std::from_chars(first, last, v);
        if (r.ec == std::errc() && r.ptr == last) return Json(v);
      } else {
        uint64_t v = 0;
        auto r = std::from_chars(first, last, v);
        if (r.ec == std::errc() && r.ptr == last) {
          // Non-negative integers are stored signed while they fit; 9223372036854775808, one past
          // INT64_MAX, is stored unsigned.
          if (v <= static_cast<uint64_t>(INT64_MAX)) return Json(static_cast<int64_t>(v));
          return Json(v);
        }
      }
    }
    // Integers too large for 64 bits also arrive here, and are kept as the nearest double instead
    // of failing.
    double d = 0;
    auto r = engine::number_text::FromChars(first, last, d);
    // A number no double can hold is an error, never a silent 0 or infinity.
    if (r.ec == std::errc::result_out_of_range) Fail("number out of range");
    if (r.ptr != last || r.ec != std::errc()) Fail("invalid number");
    return Json(d);
  }

  // A view of the caller's text, which must stay alive during Run; the returned value holds its
  // own copies of the strings.
  std::string_view s_;
  size_t pos_ = 0;
  int maxDepth_;
};

}  // namespace

nlohmann::json LenientJson::Parse(std::string_view utf8, int maxDepth) {
  return Parser<nlohmann::json>(utf8, maxDepth).Run();
}

nlohmann::ordered_json LenientJson::ParseOrdered(std::string_view utf8, int maxDepth) {
  return Parser<nlohmann::ordered_json>(utf8, maxDepth).Run();
}

}  // namespace Oakhollow
