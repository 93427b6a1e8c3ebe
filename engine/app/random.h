#pragma once
// The shared pseudo-random generator. The source can be replaced, so tests can script the draws.
#include <cstdint>
#include <memory>

namespace engine {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Seed(uint32_t seed) = 0;
  // Uniform in [0, 2^32).
  virtual uint32_t NextU32() = 0;
};

class Random {
 public:
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  static float Value();
  static void InitState(uint32_t seed);

  // Installs another source; returns the previous one so a test can put it back.
  static std::unique_ptr<RandomSource> SetSource(std::unique_ptr<RandomSource> source);
  static RandomSource& Source();
};

// The default source: a 32-bit Mersenne Twister.
std::unique_ptr<RandomSource> MakeDefaultRandomSource(uint32_t seed);

}  // namespace engine
