/*
 * Answers the current time in ticks, from the system clock or from replacement functions set
 * through SetSource. Each call looks at the replacements first, so a change takes effect at once.
 */
#include "engine/time/clock.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

// 0001-01-01 to 1970-01-01 in ticks.
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;

std::function<int64_t()>& LocalSource() {
  static std::function<int64_t()> f;
  return f;
}
std::function<int64_t()>& UtcSource() {
  static std::function<int64_t()> f;
  return f;
}

int64_t SystemUtcTicks() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  // One tick is 100 nanoseconds, hence the division.
  return kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

int64_t LocalOffsetTicks() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is in seconds east of UTC: one hour ahead gives 36000000000 ticks.
  return static_cast<int64_t>(local.tm_gmtoff) * Clock::kTicksPerSecond;
}

}  // namespace

int64_t Clock::UtcTicks() {
  if (UtcSource()) return UtcSource()();
  // With only a local replacement, UTC is derived from it, so both answers follow the same test
  // clock.
  if (LocalSource()) return LocalSource()() - LocalOffsetTicks();
  return SystemUtcTicks();
}

int64_t Clock::LocalTicks() {
  if (LocalSource()) return LocalSource()();
  return SystemUtcTicks() + LocalOffsetTicks();
}

void Clock::SetSource(std::function<int64_t()> localTicks, std::function<int64_t()> utcTicks) {
  LocalSource() = std::move(localTicks);
  UtcSource() = std::move(utcTicks);
}

}  // namespace engine
