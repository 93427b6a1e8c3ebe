#pragma once
// File times: signed 64-bit counts of 100-nanosecond intervals since 1601-01-01 00:00 UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace FileTime {

inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t TicksPerHour = 3600 * TicksPerSecond;
// Seconds from 1601-01-01 to the Unix epoch.
inline constexpr int64_t UnixEpochSeconds = 11'644'473'600;

// The window a time service's "now" must fall in: 2000-01-01 to 2200-01-01 UTC. A time outside it is a
// broken reply, and inside it a due time a few hours on can never overflow.
inline constexpr int64_t EarliestServiceTime = (946'684'800 + UnixEpochSeconds) * TicksPerSecond;
inline constexpr int64_t LatestServiceTime = (7'258'118'400 + UnixEpochSeconds) * TicksPerSecond;
inline constexpr bool IsServiceTime(int64_t fileTime) {
  return fileTime >= EarliestServiceTime && fileTime <= LatestServiceTime;
}

int64_t FromUnixSeconds(double unixSeconds);
// The UTC time of day at that file time, "HH : mm : ss" (a span of a day or more shows its hours mod 24).
std::string FormatTimeOfDay(int64_t fileTime);
// A whole non-negative decimal number; nothing for anything else (sign, fraction, junk, overflow).
std::optional<int64_t> ParseNonNegative(std::string_view text);

}  // namespace FileTime
