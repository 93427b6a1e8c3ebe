#pragma once
// WELL1024a (Panneton, L'Ecuyer, Matsumoto): 32 words of state, period 2^1024 - 1. The dice draw from it.
#include <array>
#include <cstdint>
#include <span>

class WellRandomizer {
 public:
  static constexpr unsigned W = 32;
  static constexpr unsigned R = 32;
  static constexpr unsigned M1 = 3;
  static constexpr unsigned M2 = 24;
  static constexpr unsigned M3 = 10;
  static constexpr double FACT = 2.3283064365386963e-10;  // 2^-32

  // Seeds from the local clock in 100-ns ticks, read anew for every word.
  WellRandomizer();
  explicit WellRandomizer(std::span<const uint32_t> init);

  // Copies the first 32 words; a shorter seed leaves the remaining words zero.
  void Seed(std::span<const uint32_t> seed);
  void Generate();
  uint32_t GenerateUint();
  double GenerateDouble();  // [0, 1)
  float GenerateFloat();    // [0, 1]: the rounding to single precision can reach 1
  float value() { return GenerateFloat(); }

  float Range(float min, float max);
  float Range(float max);
  // Requires max > min (max > 0): the result is min + word mod (max - min).
  int Range(int min, int max);
  int Range(int max);

 private:
  unsigned state_i = 0;
  std::array<uint32_t, R> STATE{};
  uint32_t z0 = 0, z1 = 0, z2 = 0;
};
