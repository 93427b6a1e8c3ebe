// A harmless run is the benchmarks' way to the high floors of the endless tower: the same seed that a
// hazard ends low down in a normal run climbs on past that floor when nothing can touch the character.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"

namespace {

TEST(HarmlessRun, ClimbsPastWhereAHazardEndsTheSameNormalRun) {
  RegisterGame();
  RegisterTooling();
  autoplay::RunOptions o;
  o.mode = eGameMode::Infinite;
  o.seed = 11;
  o.maxSeconds = 600;
  const autoplay::RunResult normal = autoplay::PlayRun(o);
  EXPECT_NE(normal.cause, "time") << autoplay::ToJson(normal).dump();
  EXPECT_NE(normal.cause, "none") << autoplay::ToJson(normal).dump();

  o.harmless = true;
  o.stopAtFloor = normal.floor + 30;
  const autoplay::RunResult harmless = autoplay::PlayRun(o);
  EXPECT_EQ(harmless.floor, o.stopAtFloor) << autoplay::ToJson(harmless).dump();
  // Stopped on the floor asked for, still in play: nothing ended it.
  EXPECT_EQ(harmless.cause, "time") << autoplay::ToJson(harmless).dump();
}

}  // namespace
