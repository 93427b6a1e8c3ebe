// The waits before play: the hundred-floor course generated floor by floor (pools warmed, every floor and
// its hazards placed), and a fresh engine brought to the play scene's ready screen.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/game_registry.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "gamedata/game_data.h"
#include "levelgen/level_controller.h"
#include "scene/game_scene_director.h"

namespace {

void BM_LevelGeneration100Floors(benchmark::State& state) {
  RegisterGame();
  int floors = 0;
  for (auto _ : state) {
    // The scene and the level's data are there before the level is made, as in the play scene.
    state.PauseTiming();
    auto h = std::make_unique<engine::Harness>();
    engine::GameObject* root = engine::GameObject::Create("LevelRoot");
    LevelData data = LevelData::LoadShipped();
    state.ResumeTiming();

    LevelController level(nullptr, root, std::move(data), eGameMode::To100F);
    level.SetMapTheme(eMapTheme::Castle, nullptr);
    level.CreateLevel(-4.f, 2.f, 0);
    while (level.NumberOnThisFloor() < GameData::Level::FloorsToClear) level.CreateNextFloor();
    floors = level.NumberOnThisFloor();

    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  state.counters["floors"] = floors;
  if (floors != GameData::Level::FloorsToClear) state.SkipWithError("the course did not reach its top floor");
}
BENCHMARK(BM_LevelGeneration100Floors)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// From nothing (engine, backend, data folder, tables) to the first frame that shows the ready screen.
void BM_StartToReadyScreen(benchmark::State& state) {
  int frames = 0;
  for (auto _ : state) {
    auto h = std::make_unique<engine::Harness>();
    RegisterGame();
    h->LoadScene("Game");
    for (frames = 0; frames < 30 && (!GameSceneDirector::Current() ||
                                     GameSceneDirector::GameState() != GameSceneDirector::eGameState::ReadyToGame);) {
      h->Step();
      ++frames;
    }
    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = frames;
  if (frames >= 30) state.SkipWithError("the play scene never showed its ready screen");
}
BENCHMARK(BM_StartToReadyScreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
