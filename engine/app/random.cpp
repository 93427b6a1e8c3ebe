/*
 * Draws the game's random numbers from one shared source held in Slot(). Both Range overloads,
 * Value and InitState go through Source(), so a source installed with SetSource serves the very
 * next draw. SetSource refills the slot before it returns, which is why Source() dereferences it
 * unchecked.
 */
#include "engine/app/random.h"

#include <random>

#include "engine/time/clock.h"

namespace engine {
namespace {

class MersenneSource : public RandomSource {
 public:
  explicit MersenneSource(uint32_t seed) : gen_(seed) {}
  void Seed(uint32_t seed) override { gen_.seed(seed); }
  uint32_t NextU32() override { return static_cast<uint32_t>(gen_()); }

 private:
  std::mt19937 gen_;
};

// Built and seeded from the clock on the first call.
std::unique_ptr<RandomSource>& Slot() {
  static std::unique_ptr<RandomSource> source =
      MakeDefaultRandomSource(static_cast<uint32_t>(Clock::LocalTicks()));
  return source;
}

}  // namespace

std::unique_ptr<RandomSource> MakeDefaultRandomSource(uint32_t seed) { return std::make_unique<MersenneSource>(seed); }

RandomSource& Random::Source() { return *Slot(); }

std::unique_ptr<RandomSource> Random::SetSource(std::unique_ptr<RandomSource> source) {
  auto previous = std::move(Slot());
  // Null installs a default source with seed 0, so the slot stays filled.
  Slot() = source ? std::move(source) : MakeDefaultRandomSource(0);
  return previous;
}

void Random::InitState(uint32_t seed) { Source().Seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span can exceed int. Range(10, 14) has span 4; a draw of
  // 0x80000000 gives 2, so 12.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-shift keeps the draw unbiased enough for game use and never divides by zero.
  uint64_t r = (static_cast<uint64_t>(Source().NextU32()) * span) >> 32;
  return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

// Dividing by the largest draw makes 1 reachable.
float Random::Value() { return static_cast<float>(Source().NextU32() / 4294967295.0); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace engine
