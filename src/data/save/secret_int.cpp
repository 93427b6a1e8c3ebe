#include "data/save/secret_int.h"

#include "engine/time/clock.h"

uint32_t SecretInt::DrawMask() {
  // A fresh clock-seeded draw per instance; the counter keeps instances made within one clock tick apart.
  static uint64_t counter = 0;
  uint64_t x = static_cast<uint64_t>(engine::Clock::LocalTicks()) + 0x9E3779B97F4A7C15ULL * ++counter;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return static_cast<uint32_t>(x % 100000u);
}

SecretInt::SecretInt(int valueToHide) : _randomNumber(DrawMask()), _hiddenNumber(0) { SetValue(valueToHide); }
