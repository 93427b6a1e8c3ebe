// The waits before play: the hundred-floor course generated floor by floor (pools warmed, every floor and
// its hazards placed), and a fresh engine brought to the play scene's ready screen, warm (in a process that
// has started once: libraries loaded, sheets cached) and cold (a fresh process, as a player's launch).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "frame_stats.h"
#include "data/gamedata/game_data.h"
#include "world/levelgen/level_controller.h"
#include "play/directors/game_scene_director.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The cold row runs this binary again with this flag and the pipe to write to at the ready screen.
constexpr const char* kStartOnce = "--start-to-ready-screen-once";
constexpr int kStarts = 11;

void BM_LevelGeneration100Floors(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  int floors = 0;
  std::vector<double> ms;
  ms.reserve(1 << 12);
  for (auto _ : state) {
    // The scene and the level's data are there before the level is made, as in the play scene.
    state.PauseTiming();
    auto h = std::make_unique<engine::Harness>();
    engine::GameObject* root = engine::GameObject::Create("LevelRoot");
    LevelData data = LevelData::LoadShipped();
    state.ResumeTiming();

    const Clock::time_point begin = Clock::now();
    LevelController level(nullptr, root, std::move(data), eGameMode::To100F);
    level.SetMapTheme(eMapTheme::Castle, nullptr);
    level.CreateLevel(-4.f, 2.f, 0);
    while (level.NumberOnThisFloor() < GameData::Level::FloorsToClear) level.CreateNextFloor();
    floors = level.NumberOnThisFloor();
    const Clock::time_point end = Clock::now();
    if (ms.size() < ms.capacity()) ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());

    state.PauseTiming();
    h.reset();
    state.ResumeTiming();
  }
  state.counters["floors"] = floors;
  bench::ReportFrameStats(state, ms, "ms");
  if (floors != GameData::Level::FloorsToClear) state.SkipWithError("the course did not reach its top floor");
}
BENCHMARK(BM_LevelGeneration100Floors)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// From nothing (engine, backend, data folder, tables) to the first frame that shows the ready screen; the
// frames it took, or -1 when it never showed.
int StartToReadyScreen(std::unique_ptr<engine::Harness>& h) {
  h = std::make_unique<engine::Harness>();
  RegisterGame();
  RegisterTooling();
  h->LoadScene("Game");
  int frames = 0;
  for (; frames < 30 && (!GameSceneDirector::Current() ||
                         GameSceneDirector::GameState() != GameSceneDirector::eGameState::ReadyToGame);
       ++frames)
    h->Step();
  return frames < 30 ? frames : -1;
}

// In a process that has already started once, as a second game in one run would.
void BM_StartToReadyScreen(benchmark::State& state) {
  std::unique_ptr<engine::Harness> h;
  StartToReadyScreen(h);
  h.reset();
  int frames = 0;
  std::vector<double> ms;
  ms.reserve(kStarts);
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    frames = StartToReadyScreen(h);
    const Clock::time_point end = Clock::now();
    ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    state.SetIterationTime(ms.back() * 1e-3);
    h.reset();
    if (frames < 0) break;
  }
  state.counters["frames"] = frames;
  if (frames < 0) state.SkipWithError("the play scene never showed its ready screen");
  bench::ReportFrameStats(state, ms, "ms");
}
BENCHMARK(BM_StartToReadyScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);

// From the spawn of a fresh process to its ready screen: the dynamic loader, the libraries' own start and
// every sheet decoded for the first time, as a player's launch meets them (without a window).
void BM_StartToReadyScreenCold(benchmark::State& state) {
  std::vector<double> ms;
  ms.reserve(kStarts);
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const std::string fd = std::to_string(fds[1]);
    char self[] = "/proc/self/exe";
    std::string flag = kStartOnce;
    std::string fdArg = fd;
    char* argv[] = {self, flag.data(), fdArg.data(), nullptr};
    const Clock::time_point begin = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, nullptr, nullptr, argv, environ);
    close(fds[1]);
    char ready = 0;
    const bool reached = spawned == 0 && read(fds[0], &ready, 1) == 1 && ready == 'r';
    const Clock::time_point end = Clock::now();
    close(fds[0]);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    if (!reached) {
      state.SkipWithError("the fresh process never showed its ready screen");
      break;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
    state.SetIterationTime(ms.back() * 1e-3);
  }
  bench::ReportFrameStats(state, ms, "ms");
}
BENCHMARK(BM_StartToReadyScreenCold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);

}  // namespace

int main(int argc, char** argv) {
  // The cold row's fresh process: one start, a byte on the pipe at the ready screen, and out without the
  // teardown, which no player waits for.
  if (argc == 3 && std::strcmp(argv[1], kStartOnce) == 0) {
    const int fd = std::atoi(argv[2]);
    std::unique_ptr<engine::Harness> h;
    const bool ready = StartToReadyScreen(h) >= 0;
    if (ready && write(fd, "r", 1) != 1) return 1;
    _exit(ready ? 0 : 1);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
