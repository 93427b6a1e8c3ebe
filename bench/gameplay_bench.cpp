// A frame of play: a tower of 30 (and of 960) floors with 15 hazards, coins and the character, on the real
// templates, behaviours and physics, the character climbing and dropping back every two seconds. The tall
// tower costs what the short one does when nothing in a frame walks every floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/scripted_play/scripted_play.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/scene_manager.h"
#include "frame_stats.h"
#include "tooling/dev/dev_scene.h"

namespace {

constexpr float kFrame = 1.f / 30.f;
constexpr const char* kTower = "Bench/Tower";

// Up a floor and back down, over and over, for as long as any benchmark runs.
InputScript ClimbAndDrop(double seconds) {
  std::string text;
  for (double t = 0.5; t + 2 < seconds; t += 2) text += std::to_string(t) + " tap; " + std::to_string(t + 1) + " down; ";
  InputScript script;
  std::string error;
  InputScript::Parse(text, kFrame, script, error);
  return script;
}

void BM_GameplayFrame(benchmark::State& state) {
  engine::Harness harness;
  RegisterGame();
  RegisterTooling();
  const int floors = static_cast<int>(state.range(0));
  engine::SceneManager::Register(kTower, [floors] { BuildDevTower(BusyTowerFloors(floors, 15)); });
  InputScript script = ClimbAndDrop(3600);
  engine::Engine& engine = harness.engine();
  engine.LoadSceneNow(kTower);
  int frame = 0;
  // Past the start-up: first hooks, the first shots and drops.
  for (; frame < 90; ++frame) {
    script.Feed(frame, harness.backend());
    engine.Frame(kFrame);
  }
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    script.Feed(frame++, harness.backend());
    engine.Frame(kFrame);
    const auto end = std::chrono::steady_clock::now();
    if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
  }
  state.counters["frames"] = static_cast<double>(micros.size());
  bench::ReportFrameStats(state, micros, "us");
}
BENCHMARK(BM_GameplayFrame)->Arg(30)->Arg(960)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
