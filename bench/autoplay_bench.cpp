// The play scene as the bot plays it: an engine frame (logic and physics) of a run of the hundred-floor
// course, the same deep in the endless climb, and building the scene "Game".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "autoplay/autoplay_run.h"
#include "engine/backend/headless/harness.h"
#include "scene/game_scene_director.h"

namespace {

using Clock = std::chrono::steady_clock;
// One of the seeds on which the bot clears the hundred-floor course, so every floor is timed.
constexpr uint32_t kSeed = 10;

// Median microseconds of one engine frame (logic and physics on the headless backend, not the bot's own
// looking and deciding) over the frames played on floors [from, to); the run stops at `to`. A run that
// never gets to `from` has nothing to time and says so.
void TimeFloors(benchmark::State& state, eGameMode mode, int from, int to) {
  RegisterGame();
  double median = 0;
  int floorReached = 0;
  size_t frames = 0;
  std::vector<double> spent;
  spent.reserve(8192);
  for (auto _ : state) {
    autoplay::RunOptions o;
    o.mode = mode;
    o.seed = kSeed;
    o.stopAtFloor = to;
    spent.clear();
    Clock::time_point start;
    autoplay::FrameHooks hooks;
    hooks.beforeFrame = [&] { start = Clock::now(); };
    hooks.afterFrame = [&](int floor) {
      const Clock::time_point end = Clock::now();
      if (floor >= from) spent.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    };
    const autoplay::RunResult r = autoplay::PlayRun(o, hooks);
    floorReached = r.floor;
    frames = spent.size();
    if (spent.empty()) break;
    std::nth_element(spent.begin(), spent.begin() + static_cast<std::ptrdiff_t>(spent.size() / 2), spent.end());
    median = spent[spent.size() / 2];
    state.SetIterationTime(median * 1e-6);
  }
  state.counters["floor_reached"] = floorReached;
  state.counters["frames_timed"] = static_cast<double>(frames);
  state.counters["us_per_frame"] = median;
  if (frames == 0) {
    static std::string why;
    why = "the bot's run ended on floor " + std::to_string(floorReached) + ", short of floor " + std::to_string(from);
    state.SkipWithError(why.c_str());
  }
}

void BM_AutoplayFrameFloors1To100(benchmark::State& state) { TimeFloors(state, eGameMode::To100F, 1, 100); }
BENCHMARK(BM_AutoplayFrameFloors1To100)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);

void BM_AutoplayFrameFloors900To1000(benchmark::State& state) {
  TimeFloors(state, eGameMode::Infinite, 900, 1000);
}
BENCHMARK(BM_AutoplayFrameFloors900To1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1)->Repetitions(3);

void BM_SceneBuildGame(benchmark::State& state) {
  RegisterGame();
  for (auto _ : state) {
    engine::Harness h;
    h.LoadScene("Game");
    h.Step();
    benchmark::DoNotOptimize(GameSceneDirector::Current());
  }
}
BENCHMARK(BM_SceneBuildGame)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
