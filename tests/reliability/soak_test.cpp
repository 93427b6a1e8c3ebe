// Soak: many scripted runs of the play scene, many scene reloads and many of the bot's runs, each on a
// data folder of its own, in one process. Resident memory stays flat once the first runs have warmed the
// caches; the sanitizer build runs the same with leak checking.
//
// SKYRUNG_SOAK_RUNS=N asks for N scripted runs, as many reload rounds and as many bot runs (a short form by
// default; thousands of bot runs take a few minutes).
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "app/game_registry.h"
#include "tooling/scripted_play/scripted_play.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/app/random.h"
#include "tooling/dev/dev_scene.h"
#include "play/scenes/game/game_scene.h"
#include "support/game_harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The runs asked for, or the short form's `plain` (a few under a sanitizer, which is slow).
int Runs(int plain = 60, int sanitized = 20) {
  const char* env = std::getenv("SKYRUNG_SOAK_RUNS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : (kSanitized ? sanitized : plain);
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The heap's bytes in use: unlike resident memory it moves by the byte, so a short soak sees a few
// kilobytes a run kept.
double HeapKilobytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / 1024.0;
}

// A player's taps and swipes, a few tenths of a second apart so no two gestures overlap.
std::string RandomScript(std::mt19937& rng, double seconds) {
  static const char* const kGestures[] = {"tap", "tap", "tap", "left", "right", "down"};
  std::string script;
  for (double t = 0.4 + (rng() % 10) / 10.0; t < seconds - 0.5; t += 0.35 + (rng() % 12) / 10.0) {
    if (!script.empty()) script += "; ";
    script += std::to_string(t) + " " + kGestures[rng() % 6];
  }
  return script;
}

// Memory may grow while caches fill; after that it must stay within this much of where it stood.
constexpr double kFlatMegabytes = 24;

}  // namespace

TEST(Soak, ManyScriptedRunsOfThePlaySceneKeepMemoryFlat) {
  GameHarness game;
  std::mt19937 rng(1224);
  const int runs = Runs();
  const int warmUp = 3;
  double settled = 0;
  for (int i = 0; i < runs + warmUp; ++i) {
    SCOPED_TRACE(i);
    const double seconds = 20;
    InputScript script;
    std::string error;
    const std::string text = RandomScript(rng, seconds);
    ASSERT_TRUE(InputScript::Parse(text, game->frameSeconds(), script, error)) << error << ": " << text;
    ScriptedRun run(game->engine(), game->backend(),
                    {kGameSceneName, FramesForSeconds(seconds, game->frameSeconds()), game->frameSeconds(),
                     static_cast<uint32_t>(rng())},
                    std::move(script));
    run.Run();
    nlohmann::ordered_json report = run.Report();
    EXPECT_TRUE(report.contains("scene")) << report.dump();
    game.ClearEvents();
    game->log().Clear();
    if (i == warmUp - 1) settled = ResidentMegabytes();
  }
  if (!kSanitized) {
    EXPECT_LT(ResidentMegabytes() - settled, kFlatMegabytes) << "after " << runs << " runs";
  }
}

TEST(Soak, ManySceneReloadsKeepMemoryFlat) {
  GameHarness game;
  engine::Random::InitState(20261224);
  const int rounds = Runs();
  const int warmUp = 3;
  double settled = 0;
  for (int i = 0; i < rounds + warmUp; ++i) {
    game->LoadScene(kGameSceneName);
    game->StepSeconds(0.5f);
    game->Tap({360, 640});
    game->StepSeconds(1.0f);
    game->LoadScene(kDevSceneName);
    game->StepSeconds(0.3f);
    game.ClearEvents();
    game->log().Clear();
    if (i == warmUp - 1) settled = ResidentMegabytes();
  }
  if (!kSanitized) {
    EXPECT_LT(ResidentMegabytes() - settled, kFlatMegabytes) << "after " << rounds << " reload rounds";
  }
}

// The bot's runs, each on a fresh data folder as `--autoplay` plays them. Nothing a run leaves behind may
// add up: not the save's way to its folder's file, not the writer's record of it.
TEST(Soak, ManyAutoplayRunsKeepMemoryFlat) {
  RegisterGame();
  const int runs = Runs(30, 3);
  const int warmUp = 5;
  double settledResident = 0, settledHeap = 0;
  for (int i = 0; i < runs + warmUp; ++i) {
    autoplay::RunOptions options;
    options.seed = static_cast<uint32_t>(1 + i);
    const autoplay::RunResult result = autoplay::PlayRun(options);
    ASSERT_GT(result.seconds, 0) << "run " << i << " never came to play";
    if (i == warmUp - 1) {
      settledResident = ResidentMegabytes();
      settledHeap = HeapKilobytes();
    }
  }
  if (kSanitized) return;
  // Per run, beside a constant for what the allocator keeps in its pools: a run once kept about 10 KB.
  const double heapGrowth = HeapKilobytes() - settledHeap;
  EXPECT_LT(heapGrowth, 64 + 1.0 * runs) << "the heap grew " << heapGrowth / runs << " KB a run over " << runs << " runs";
  const double residentGrowth = (ResidentMegabytes() - settledResident) * 1024.0;
  EXPECT_LT(residentGrowth, 2048 + 2.0 * runs)
      << "resident memory grew " << residentGrowth / runs << " KB a run over " << runs << " runs";
}
