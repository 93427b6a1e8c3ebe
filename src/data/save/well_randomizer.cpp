/*
 * Turns a 32-word state into random words, and those into doubles, floats and bounded integers.
 * Every draw runs Generate, which rewrites two words of the state and moves state_i; the result is
 * the word state_i then points to. Equal seeds therefore repeat the same results only while the
 * draws come in the same order.
 */
#include "data/save/well_randomizer.h"

#include <cassert>

#include "engine/time/clock.h"

namespace {
constexpr uint32_t Mat0Pos(int t, uint32_t v) { return v ^ (v >> t); }
constexpr uint32_t Mat0Neg(int t, uint32_t v) { return v ^ (v << (-t)); }
}  // namespace

WellRandomizer::WellRandomizer() {
  std::array<uint32_t, R> init{};
  for (unsigned i = 0; i < R; ++i) {
    init[i] = static_cast<uint32_t>(static_cast<uint64_t>(engine::Clock::LocalTicks()) + 100ULL * i);
  }
  Seed(init);
}

WellRandomizer::WellRandomizer(std::span<const uint32_t> init) { Seed(init); }

void WellRandomizer::Seed(std::span<const uint32_t> seed) {
  state_i = 0;
  STATE.fill(0);
  for (size_t i = 0; i < R && i < seed.size(); ++i) STATE[i] = seed[i];
}

void WellRandomizer::Generate() {
  const unsigned i = state_i;
  // The state is a ring: the mask works as mod 32, so at(31) is the word just before state_i.
  auto at = [&](unsigned offset) -> uint32_t& { return STATE[(i + offset) & 31u]; };
  z0 = at(31);
  z1 = at(0) ^ Mat0Pos(8, at(M1));
  z2 = Mat0Neg(-19, at(M2)) ^ Mat0Neg(-14, at(M3));
  at(0) = z1 ^ z2;
  at(31) = Mat0Neg(-11, z0) ^ Mat0Neg(-7, z1) ^ Mat0Neg(-13, z2);
  // Steps back by one (0 goes to 31), onto the word just written through at(31).
  state_i = (i + 31) & 31u;
}

uint32_t WellRandomizer::GenerateUint() {
  Generate();
  return STATE[state_i];
}

double WellRandomizer::GenerateDouble() {
  Generate();
  return static_cast<double>(STATE[state_i]) * FACT;
}

float WellRandomizer::GenerateFloat() { return static_cast<float>(GenerateDouble()); }

float WellRandomizer::Range(float min, float max) {
  return (max - min) * static_cast<float>(GenerateDouble()) + min;
}

float WellRandomizer::Range(float max) { return static_cast<float>(GenerateDouble()) * max; }

int WellRandomizer::Range(int min, int max) {
  assert(max > min);
  // Unsigned arithmetic keeps a span wider than int defined: -2000000000 to 2000000000 gives
  // 4000000000.
  uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min);
  if (span == 0) return min;
  return static_cast<int>(static_cast<uint32_t>(min) + GenerateUint() % span);
}

int WellRandomizer::Range(int max) {
  assert(max > 0);
  // With asserts compiled out, this keeps a zero max away from the modulo.
  if (max <= 0) return 0;
  return static_cast<int>(GenerateUint() % static_cast<uint32_t>(max));
}
