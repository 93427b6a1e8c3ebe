/*
 * Reads and writes floating-point text through the C library while keeping the contracts of
 * <charconv>. Reading first matches the text by hand to find where the number ends, then gives
 * strtof or strtod a terminated copy of just that part. Writing without a precision searches for
 * the fewest digits that read back as the same value and lays them out itself; writing with one
 * leaves the layout to snprintf. Finished text leaves through Copy, which writes all of it or
 * nothing.
 */
#include "engine/io/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine::number_text {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Only the text is folded to lower case, so `word` must already be lower case.
bool StartsWithNoCase(const char* at, const char* last, const char* word) {
  size_t n = std::strlen(word);
  if (static_cast<size_t>(last - at) < n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = at[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// The end of the longest prefix std::from_chars would read, or nullptr when it reads nothing. strtod
// alone would also take space, '+', hex and locale forms, so the text is matched first.
const char* MatchEnd(const char* first, const char* last, std::chars_format fmt, bool& special) {
  const char* p = first;
  special = false;
  if (p < last && *p == '-') ++p;
  if (StartsWithNoCase(p, last, "inf")) {
    special = true;
    // The longer word is tried so that "infinity" is consumed whole; "infinit" matches just its
    // first three letters.
    return StartsWithNoCase(p, last, "infinity") ? p + 8 : p + 3;
  }
  if (StartsWithNoCase(p, last, "nan")) {
    special = true;
    p += 3;
    if (p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (IsDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) ++q;
      // The bracketed part counts only when it is closed: "nan(12)" is taken whole, while "nan(12"
      // ends right after "nan".
      if (q < last && *q == ')') return q + 1;
    }
    return p;
  }
  size_t digits = 0;
  while (p < last && IsDigit(*p)) ++p, ++digits;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && IsDigit(*p)) ++p, ++digits;
  }
  // Digits on one side of the point are enough: "5." and ".5" match, "." and "-" do not.
  if (digits == 0) return nullptr;
  // The general format carries both bits, so it accepts an exponent without needing one. With
  // fixed alone, "1e5" ends after the 1.
  bool wantsExponent = (fmt & std::chars_format::scientific) == std::chars_format::scientific;
  bool allowsPlain = (fmt & std::chars_format::fixed) == std::chars_format::fixed;
  if (wantsExponent && p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    // An exponent needs at least one digit; in the general format "1e+" therefore matches only
    // "1", leaving "e+" unread.
    if (q < last && IsDigit(*q)) {
      while (q < last && IsDigit(*q)) ++q;
      return q;
    }
  }
  // Scientific alone insists on an exponent.
  return allowsPlain ? p : nullptr;
}

template <typename T>
std::from_chars_result Read(const char* first, const char* last, T& value, std::chars_format fmt) {
  bool special = false;
  const char* end = MatchEnd(first, last, fmt, special);
  if (!end) return {first, std::errc::invalid_argument};
  size_t n = static_cast<size_t>(end - first);
  char small[128];
  std::string large;
  char* text = small;
  // Up to 127 characters fit the stack buffer with their terminator; longer text goes to the
  // string. A copy is needed because the input may have no terminator, and strtod could read past
  // the matched end.
  if (n >= sizeof small) {
    large.assign(first, n);
    text = large.data();
  } else {
    std::memcpy(small, first, n);
    small[n] = '\0';
  }
  // The C functions set errno on a range error but do not clear it on success, so an old ERANGE
  // would be mistaken for a new one.
  errno = 0;
  char* stop = nullptr;
  T parsed;
  // Parsing a float as a double and then narrowing it would round twice and could miss the nearest
  // float.
  if constexpr (std::is_same_v<T, float>)
    parsed = std::strtof(text, &stop);
  else
    parsed = std::strtod(text, &stop);
  // ERANGE can also accompany a tiny nonzero result, which is kept. A written "inf" is excluded
  // through `special`, as its infinity is no overflow.
  if (errno == ERANGE && !special && (std::isinf(parsed) || parsed == 0))
    return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

// Adds no terminator, as std::to_chars does not; when the room is too small the buffer stays
// untouched.
std::to_chars_result Copy(char* first, char* last, const char* text, size_t n) {
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

template <typename T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

// Shortest round trip: the fewest significant digits that read back as the value, then laid out the way
// the format asks, the way std::to_chars lays them out.
template <typename T>
std::to_chars_result Shortest(char* first, char* last, T value, std::chars_format fmt) {
  if (!std::isfinite(value) || value == 0) {
    const char* text = std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan")
                       : std::isinf(value) ? (value < 0 ? "-inf" : "inf")
                                           : (std::signbit(value) ? "-0" : "0");
    if (value == 0 && fmt == std::chars_format::scientific) text = std::signbit(value) ? "-0e+00" : "0e+00";
    return Copy(first, last, text, std::strlen(text));
  }
  // Nine significant digits identify any float and seventeen any double, so the search may end at
  // this limit without testing it.
  constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
  char sci[64];
  int digits = 1;
  for (; digits < kMaxDigits; ++digits) {
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    if (ReadBack<T>(sci) == value) break;
  }
  // If the loop ran out without a match, `sci` still holds one digit fewer than `digits`, so it is
  // printed again. For 1234.5 the loop stops at 5 digits with "1.2345e+03".
  std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
  // sci: [-]d[.ddd]e[+-]xx
  const char* e = std::strchr(sci, 'e');
  int exponent = std::atoi(e + 1);
  bool negative = sci[0] == '-';
  std::string mantissa;
  for (const char* p = sci + (negative ? 1 : 0); p < e; ++p)
    if (*p != '.') mantissa += *p;

  if (fmt == std::chars_format::general) {
    // %g's choice at its default precision of 6: plain when -4 <= exponent < 6.
    fmt = (exponent < -4 || exponent >= 6) ? std::chars_format::scientific : std::chars_format::fixed;
  }
  // The largest double takes 309 digits in plain form, plus a sign, so this holds any integer
  // printed below.
  char out[400];
  size_t n = 0;
  if (fmt == std::chars_format::scientific) {
    n = static_cast<size_t>(std::snprintf(out, sizeof out, "%s", sci));
  } else if (exponent >= digits - 1) {
    // An integer: every digit printed exactly, as the nearest text of that length is the value itself.
    n = static_cast<size_t>(std::snprintf(out, sizeof out, "%.0f", static_cast<double>(value)));
  } else {
    std::string text = negative ? "-" : "";
    // 0.00123 has mantissa "123" and exponent -3, so two zeros follow "0." before the mantissa.
    if (exponent < 0) {
      text += "0.";
      text.append(static_cast<size_t>(-exponent - 1), '0');
      text += mantissa;
    } else {
      // 1234.5 has mantissa "12345" and exponent 3: four digits go before the point and "5" after
      // it. The branch above took every case that would leave no digit after the point.
      text += mantissa.substr(0, static_cast<size_t>(exponent) + 1);
      text += '.';
      text += mantissa.substr(static_cast<size_t>(exponent) + 1);
    }
    n = text.size();
    if (n >= sizeof out) return {last, std::errc::value_too_large};
    std::memcpy(out, text.data(), n);
  }
  return Copy(first, last, out, n);
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, double& value, std::chars_format fmt) {
  return Read(first, last, value, fmt);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value, std::chars_format fmt) {
  return Read(first, last, value, fmt);
}

std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format fmt) {
  return Shortest(first, last, value, fmt);
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format fmt) {
  return Shortest(first, last, value, fmt);
}

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format fmt, int precision) {
  const char* pattern = fmt == std::chars_format::fixed        ? "%.*f"
                        : fmt == std::chars_format::scientific ? "%.*e"
                                                               : "%.*g";
  // This first call only measures, so any precision gets enough room; the extra character below is
  // for snprintf's terminator, which Copy leaves out.
  int n = std::snprintf(nullptr, 0, pattern, precision, value);
  if (n < 0) return {last, std::errc::value_too_large};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, precision, value);
  return Copy(first, last, text.data(), static_cast<size_t>(n));
}

}  // namespace engine::number_text
