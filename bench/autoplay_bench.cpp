// The play scene as the bot plays it: an engine frame (logic and physics) of a run of the hundred-floor
// course; the same low and high in one harmless climb of the endless tower, where the bot reaches floor
// 1000 with every hazard, pool and the river running; and building the scene "Game".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/backend/headless/harness.h"
#include "frame_stats.h"
#include "play/directors/game_scene_director.h"

namespace {

using Clock = std::chrono::steady_clock;
// The first seed tried for the hundred-floor course; the run timed is the first from here the bot clears,
// so every floor is timed however the bot's play changes.
constexpr uint32_t kSeed = 10;
constexpr int kSeedsTried = 8;

// Microseconds of each engine frame (logic and physics on the headless backend, not the bot's own looking
// and deciding), sorted by the floor reached when it ended: [1, 100], [101, 200] and [900, 1000]. The
// tower's difficulty climbs through its first hundred floors and is the same from there on, so the second
// stretch tells what height alone costs.
struct FrameTimes {
  std::vector<double> low, second, high;
  int floorReached = 0;
  bool cleared = false;
  // How often the climb was lifted past a floor the bot found no way up from.
  int lifts = 0;
};

FrameTimes Play(const autoplay::RunOptions& options) {
  FrameTimes t;
  t.low.reserve(1 << 14);
  t.second.reserve(1 << 14);
  t.high.reserve(1 << 14);
  Clock::time_point start;
  autoplay::FrameHooks hooks;
  hooks.beforeFrame = [&] { start = Clock::now(); };
  hooks.afterFrame = [&](int floor) {
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    if (floor <= 100) t.low.push_back(us);
    else if (floor <= 200) t.second.push_back(us);
    else if (floor >= 900) t.high.push_back(us);
  };
  const autoplay::RunResult result = autoplay::PlayRun(options, hooks);
  t.lifts = result.lifts;
  t.floorReached = result.floor;
  t.cleared = result.cleared;
  return t;
}

// Reports the frames' median, mean and 99th percentile (the median as the iteration's time), or why there
// was nothing to time.
void Report(benchmark::State& state, std::vector<double>& frames, const FrameTimes& run, int from) {
  const int floorReached = run.floorReached;
  state.counters["floor_reached"] = floorReached;
  state.counters["lifts"] = run.lifts;
  state.counters["frames_timed"] = static_cast<double>(frames.size());
  if (frames.empty()) {
    static std::string why;
    why = "the bot's run ended on floor " + std::to_string(floorReached) + ", short of floor " + std::to_string(from);
    state.SkipWithError(why.c_str());
    return;
  }
  state.SetIterationTime(bench::ReportFrameStats(state, frames, "us").median * 1e-6);
}

void BM_AutoplayFrameFloors1To100(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  for (auto _ : state) {
    FrameTimes t;
    for (uint32_t seed = kSeed; seed < kSeed + kSeedsTried && !t.cleared; ++seed) {
      autoplay::RunOptions o;
      o.seed = seed;
      t = Play(o);
      state.counters["seed"] = seed;
    }
    Report(state, t.low, t, 1);
    if (t.low.empty()) break;
  }
}
BENCHMARK(BM_AutoplayFrameFloors1To100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);

// Each repetition climbs several towers, a seed of its own each, and takes its figures over all their
// frames of a stretch: one tower's mix of hazards moves its own median by more than the 10 % the two
// stretches are held to. The high stretch's times wait here for their own benchmark, so both rows are
// over the same towers.
constexpr int kClimbsPerRepetition = 3;
constexpr int kTopFloor = 1000;
std::deque<FrameTimes> g_climbs;
uint32_t g_climbsMade = 0;

FrameTimes Climb() {
  autoplay::RunOptions o;
  o.mode = eGameMode::Infinite;
  o.seed = kSeed + g_climbsMade++;
  o.harmless = true;
  o.stopAtFloor = kTopFloor;
  return Play(o);
}

// The climbs of one repetition as one: every frame of each stretch, the lowest floor any reached. A climb
// that stalls short of the top (the bot finds no way on and no floor to be lifted to) gives way to the
// next seed: its stalled frames would be timed as the high floors' while nothing there moves.
FrameTimes Climbs() {
  FrameTimes all;
  all.floorReached = 1 << 30;
  for (int made = 0, tried = 0; made < kClimbsPerRepetition; ++tried) {
    FrameTimes t = Climb();
    if (t.floorReached < kTopFloor && tried < 2 * kClimbsPerRepetition) continue;
    ++made;
    all.low.insert(all.low.end(), t.low.begin(), t.low.end());
    all.second.insert(all.second.end(), t.second.begin(), t.second.end());
    all.high.insert(all.high.end(), t.high.begin(), t.high.end());
    all.floorReached = std::min(all.floorReached, t.floorReached);
    all.lifts += t.lifts;
  }
  return all;
}

void BM_EndlessFrameFloors1To100(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  for (auto _ : state) {
    g_climbs.push_back(Climbs());
    Report(state, g_climbs.back().low, g_climbs.back(), 1);
  }
}
BENCHMARK(BM_EndlessFrameFloors1To100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);

void BM_EndlessFrameFloors900To1000(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  for (auto _ : state) {
    if (g_climbs.empty()) g_climbs.push_back(Climbs());
    FrameTimes t = std::move(g_climbs.front());
    g_climbs.pop_front();
    // Height alone: the same frames against the first floors of the tower's full difficulty, by mean.
    const double second = bench::Summarise(t.second).mean;
    Report(state, t.high, t, 900);
    if (t.high.empty()) break;
    state.counters["mean_us_floors_101_200"] = second;
    state.counters["mean_ratio_to_floors_101_200"] = second > 0 ? state.counters["mean_us"] / second : 0;
  }
}
BENCHMARK(BM_EndlessFrameFloors900To1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);

void BM_SceneBuildGame(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  bench::TimeEachIteration(state, "ms", [] {
    engine::Harness h;
    h.LoadScene("Game");
    h.Step();
    benchmark::DoNotOptimize(GameSceneDirector::Current());
  });
}
BENCHMARK(BM_SceneBuildGame)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
