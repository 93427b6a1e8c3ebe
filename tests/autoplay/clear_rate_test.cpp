// How well the bot plays: the hundred-floor course with the default character is cleared most of the time.
// A batch of fixed seeds keeps this deterministic; it fails when the bot, or the tower it reads, changes so
// that the bot clears no more than about half of them.
#include <gtest/gtest.h>

#include <string>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"

namespace {

TEST(AutoplayClearRate, TheDefaultCharacterClearsMostOfTheHundredFloorCourse) {
  RegisterGame();
  RegisterTooling();
  constexpr int kRuns = 12;
  int clears = 0;
  std::string ends;
  for (uint32_t seed = 1; seed <= kRuns; ++seed) {
    autoplay::RunOptions o;
    o.seed = seed;
    o.maxSeconds = 300;
    const autoplay::RunResult r = autoplay::PlayRun(o);
    EXPECT_NE(r.cause, "time") << autoplay::ToJson(r).dump();
    if (r.cleared) ++clears;
    ends += autoplay::ToJson(r).dump() + "\n";
  }
  EXPECT_GE(clears, 7) << ends;
}

}  // namespace
