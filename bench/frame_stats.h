#pragma once
// The three figures every timing row prints, from the times of its frames (or starts): the median, the
// mean, and the 99th percentile where a player feels the slow ones. The counters are named by the row's
// unit ("median_ms", "mean_ms", "p99_ms"), which is how bench/run.sh finds them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace bench {

struct FrameStats {
  double median = 0;
  double mean = 0;
  double p99 = 0;
};

// Sorts `samples`.
inline FrameStats Summarise(std::vector<double>& samples) {
  FrameStats s;
  if (samples.empty()) return s;
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  s.median = samples[n / 2];
  s.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(n);
  // Nearest rank: the smallest sample at or above 99 % of them.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
  s.p99 = samples[std::max<size_t>(rank, 1) - 1];
  return s;
}

// Reports the figures as counters in `unit` ("ms" or "us") and returns them.
inline FrameStats ReportFrameStats(benchmark::State& state, std::vector<double>& samples, const std::string& unit) {
  const FrameStats s = Summarise(samples);
  state.counters["median_" + unit] = s.median;
  state.counters["mean_" + unit] = s.mean;
  state.counters["p99_" + unit] = s.p99;
  return s;
}

// Runs `body` once per iteration, timing each, and reports the figures in `unit`. For bodies of
// microseconds and more, where reading the clock costs next to nothing.
template <class Body>
void TimeEachIteration(benchmark::State& state, const std::string& unit, Body body) {
  const double perSecond = unit == "ms" ? 1e3 : 1e6;
  std::vector<double> samples;
  samples.reserve(1 << 16);
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    body();
    const auto end = std::chrono::steady_clock::now();
    if (samples.size() < samples.capacity())
      samples.push_back(std::chrono::duration<double>(end - begin).count() * perSecond);
  }
  ReportFrameStats(state, samples, unit);
}

}  // namespace bench
