// The play scene as the bot plays it: a frame of a run of the hundred-floor course (logic, physics and
// the bot's look), the same deep in the endless climb, and building the scene "Game".
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/game_registry.h"
#include "autoplay/autoplay_run.h"
#include "engine/backend/headless/harness.h"
#include "scene/game_scene_director.h"

namespace {

using Clock = std::chrono::steady_clock;

// Microseconds per frame over the frames played on floors [from, to); the run stops at `to`.
void TimeFloors(benchmark::State& state, eGameMode mode, int from, int to) {
  RegisterGame();
  double perFrame = 0;
  int floorReached = 0;
  for (auto _ : state) {
    autoplay::RunOptions o;
    o.mode = mode;
    o.seed = 4;
    o.stopAtFloor = to;
    int frames = 0;
    Clock::duration spent{};
    Clock::time_point last = Clock::now();
    autoplay::RunResult r = autoplay::PlayRun(o, [&](int floor) {
      const Clock::time_point now = Clock::now();
      if (floor >= from) {
        spent += now - last;
        ++frames;
      }
      last = now;
    });
    floorReached = r.floor;
    perFrame = frames ? std::chrono::duration<double, std::micro>(spent).count() / frames : 0;
    state.SetIterationTime(perFrame * 1e-6);
  }
  state.counters["floor_reached"] = floorReached;
  state.counters["us_per_frame"] = perFrame;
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
