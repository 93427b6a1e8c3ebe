#pragma once
// The local wall clock in 100-nanosecond ticks since 0001-01-01 (local time), the unit the save data and
// the gift timer count in. Replaceable for tests.
#include <cstdint>
#include <functional>

namespace engine {

class Clock {
 public:
  static int64_t LocalTicks();
  static int64_t UtcTicks();
  // Ticks between 0001-01-01 and 1601-01-01, the origin of the time service's file-time values.
  static constexpr int64_t kFileTimeEpochTicks = 504911232000000000LL;
  static constexpr int64_t kTicksPerSecond = 10000000LL;

  // A test clock answers both; pass an empty function to return to the system clock.
  static void SetSource(std::function<int64_t()> localTicks, std::function<int64_t()> utcTicks = {});
};

}  // namespace engine
