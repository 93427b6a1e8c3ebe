// Soak: many scripted runs of the play scene and many scene reloads in one process. Resident memory stays
// flat once the first runs have warmed the caches; the sanitizer build runs the same with leak checking.
//
// SKYRUNG_SOAK_RUNS=N asks for N scripted runs and as many reload rounds (a short form by default).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "app/scripted_play.h"
#include "engine/app/random.h"
#include "scenes/dev/dev_scene.h"
#include "scenes/game/game_scene.h"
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

int Runs() {
  const char* env = std::getenv("SKYRUNG_SOAK_RUNS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : (kSanitized ? 20 : 60);
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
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
