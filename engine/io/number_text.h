#pragma once
// Floating-point text conversion with the results of std::to_chars / std::from_chars, on every standard
// library we build with: some (libc++ 14, the web toolchain's) have no floating-point overloads.
// Integer conversion stays with <charconv>, which every library has. Built on strtod and snprintf, which
// follow the C locale: the game never changes it, so the decimal point is always '.'.
#include <charconv>

namespace engine::number_text {

// As std::from_chars: no leading space or '+', no hex; "inf"/"nan" read; on overflow, or an underflow
// that leaves nothing of the value, errc::result_out_of_range with `value` untouched.
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format fmt = std::chars_format::general);
std::from_chars_result FromChars(const char* first, const char* last, float& value,
                                 std::chars_format fmt = std::chars_format::general);

// As std::to_chars without a precision: the shortest text that reads back as the same value.
std::to_chars_result ToChars(char* first, char* last, float value, std::chars_format fmt);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format fmt);
// As std::to_chars with a precision (printf's %.*f, %.*e, %.*g).
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format fmt, int precision);

}  // namespace engine::number_text
