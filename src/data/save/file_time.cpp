/*
 * Converts Unix seconds to file times, file times to clock text and decimal text to a checked
 * int64_t, holding no state.
 */
#include "data/save/file_time.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace FileTime {

int64_t FromUnixSeconds(double unixSeconds) {
  return static_cast<int64_t>(std::llround((unixSeconds + static_cast<double>(UnixEpochSeconds)) * TicksPerSecond));
}

std::string FormatTimeOfDay(int64_t fileTime) {
  int64_t seconds = fileTime / TicksPerSecond;
  if (seconds < 0) seconds = 0;
  // A span of 90061 seconds is 25 hours, 1 minute and 1 second, and shows as 01 : 01 : 01.
  int hours = static_cast<int>((seconds / 3600) % 24);
  int minutes = static_cast<int>((seconds / 60) % 60);
  int secs = static_cast<int>(seconds % 60);
  char text[32];
  std::snprintf(text, sizeof text, "%02d : %02d : %02d", hours, minutes, secs);
  return text;
}

std::optional<int64_t> ParseNonNegative(std::string_view text) {
  // from_chars would accept a leading minus, so the first character has to be a digit.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  int64_t value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace FileTime
