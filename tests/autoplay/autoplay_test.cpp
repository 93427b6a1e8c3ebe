// The bot that plays "Game": it climbs through the pointer alone, plays the same run for the same seed,
// and its summary counts floors and ends the way the balancing report reads them.
#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_testing.h"
#include "play/directors/game_scene_director.h"
#include "play/hud/in_game_ui.h"

namespace {

using autoplay::RunOptions;
using autoplay::RunResult;

RunOptions Short(uint32_t seed, double seconds) {
  RegisterGame();
  RegisterTooling();
  RunOptions o;
  o.seed = seed;
  o.maxSeconds = seconds;
  return o;
}

TEST(Autoplay, ClimbsWithTheDefaultCharacterAndPlaysTheSameRunForASeed) {
  // Half a minute of game time: a finger that never let go, or let go into every hazard, stays low.
  const RunResult first = autoplay::PlayRun(Short(7, 30));
  const RunResult again = autoplay::PlayRun(Short(7, 30));
  EXPECT_EQ(autoplay::ToJson(first).dump(), autoplay::ToJson(again).dump());
  EXPECT_GE(first.floor, 12) << autoplay::ToJson(first).dump();
  EXPECT_GT(first.seconds, 0);
  EXPECT_EQ(first.character, eCharacterType::Pelko);
}

TEST(Autoplay, ClearsTheHundredFloorCourseOntoTheBalloon) {
  // Two seeds the bot clears, so that a change to the tower's make-up fails this only when the bot plays
  // worse: the top needs the hop under the balloon, which once kept the bot waiting on floor 100 forever.
  int clears = 0;
  for (uint32_t seed : {57u, 10u}) {
    const RunResult r = autoplay::PlayRun(Short(seed, 300));
    EXPECT_NE(r.cause, "time") << autoplay::ToJson(r).dump();
    if (r.cleared) {
      ++clears;
      EXPECT_EQ(r.floor, 100);
      EXPECT_EQ(r.cause, "none");
    }
  }
  EXPECT_GE(clears, 1);
}

// A run shown to its end (as the window shows it) stays on the screen it ended on instead of closing the
// moment it is decided: the stage-clear message for the whole ending, or the game-over screen dropped in.
// The result is the run's own, the same as without the ending.
TEST(Autoplay, ARunShownToItsEndStaysOnTheScreenItEndedOn) {
  using State = GameSceneDirector::eGameState;
  struct Case {
    uint32_t seed;
    bool clears;
  };
  for (Case c : {Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.seed);
    RunOptions o = Short(c.seed, 300);
    const RunResult plain = autoplay::PlayRun(o);
    ASSERT_EQ(plain.cleared, c.clears) << autoplay::ToJson(plain).dump();
    o.endingSeconds = 4;
    int endedFrames = 0, messageFrames = 0;
    float gameOverY = -1;
    autoplay::FrameHooks hooks;
    hooks.afterFrame = [&](int) {
      const State state = GameSceneDirector::GameState();
      if (state != State::StageCleared && state != State::GameOver) return;
      ++endedFrames;
      GameSceneDirector* director = GameSceneDirector::Current();
      const engine::Text* message = director && director->GameUI ? director->GameUI->InGameHUD.NotifyingLabel.get() : nullptr;
      if (message && message->gameObject().activeInHierarchy() && message->text.find('\n') != std::string::npos)
        ++messageFrames;
      engine::Vec2 centre;
      gameOverY = engine::ScreenPositionOf("InGameUI_CANVAS/GameOverUI", centre) ? centre.y : -1;
    };
    const RunResult shown = autoplay::PlayRun(o, hooks);
    EXPECT_EQ(autoplay::ToJson(shown).dump(), autoplay::ToJson(plain).dump());
    EXPECT_EQ(shown.frames, plain.frames);
    EXPECT_GE(endedFrames, 120) << "four seconds on the last screen";
    if (c.clears) {
      EXPECT_GE(messageFrames, 120) << "the stage-clear message stands";
    } else {
      // It waits above the screen until it drops in.
      EXPECT_GT(gameOverY, 400) << "the game-over screen has dropped in";
      EXPECT_LT(gameOverY, 900) << "the game-over screen has dropped in";
    }
  }
}

TEST(Autoplay, EndlessModeRunsForAClearedCharacterAndStopsOnTheAskedFloor) {
  RunOptions o = Short(3, 120);
  o.mode = eGameMode::Infinite;
  o.character = eCharacterType::Ninja;
  o.stopAtFloor = 8;
  const RunResult r = autoplay::PlayRun(o);
  EXPECT_EQ(r.mode, eGameMode::Infinite);
  EXPECT_EQ(r.character, eCharacterType::Ninja);
  // Stopped on the floor, or ended before it by a hazard with a named cause.
  if (r.floor < 8) {
    EXPECT_NE(r.cause, "none");
  } else {
    EXPECT_EQ(r.floor, 8);
  }
}

TEST(Autoplay, NamesOfCharactersAndModes) {
  std::vector<eCharacterType> list;
  EXPECT_TRUE(autoplay::ParseCharacters("all", list));
  EXPECT_EQ(list.size(), static_cast<size_t>(kCharacterTypeCount));
  EXPECT_TRUE(autoplay::ParseCharacters("pelko", list));
  EXPECT_EQ(list, std::vector<eCharacterType>{eCharacterType::Pelko});
  EXPECT_TRUE(autoplay::ParseCharacters("Skull", list));
  EXPECT_EQ(list, std::vector<eCharacterType>{eCharacterType::Skull});
  for (const char* bad : {"", "nobody", "pelko "}) EXPECT_FALSE(autoplay::ParseCharacters(bad, list)) << bad;

  struct Case {
    const char* text;
    bool ok;
    eGameMode mode;
  };
  for (const Case& c : {Case{"100f", true, eGameMode::To100F}, Case{"100F", true, eGameMode::To100F},
                        Case{"infinite", true, eGameMode::Infinite}, Case{"endless", false, eGameMode::To100F},
                        Case{"", false, eGameMode::To100F}}) {
    eGameMode mode = eGameMode::To100F;
    EXPECT_EQ(autoplay::ParseMode(c.text, mode), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(mode, c.mode) << c.text;
    }
  }
}

TEST(Autoplay, SummaryGivesEachCharacterItsFloorsClearRateAndEnds) {
  auto run = [](eCharacterType c, int floor, bool cleared, const char* cause) {
    RunResult r;
    r.character = c;
    r.floor = floor;
    r.cleared = cleared;
    r.cause = cause;
    return r;
  };
  const std::vector<RunResult> results = {
      run(eCharacterType::Pelko, 100, true, "none"), run(eCharacterType::Pelko, 40, false, "river"),
      run(eCharacterType::Pelko, 10, false, "missile"), run(eCharacterType::Pelko, 100, true, "none"),
      run(eCharacterType::Pelko, 60, false, "river"), run(eCharacterType::Mummy, 5, false, "gas")};
  const auto s = autoplay::Summary(results)["summary"];
  EXPECT_EQ(s["runs"], 6);
  EXPECT_EQ(s["cleared"], 2);
  const auto& pelko = s["characters"]["Pelko"];
  EXPECT_EQ(pelko["runs"], 5);
  EXPECT_DOUBLE_EQ(pelko["clear_rate"].get<double>(), 0.4);
  EXPECT_EQ(pelko["floors"]["min"], 10);
  EXPECT_EQ(pelko["floors"]["median"], 60);
  EXPECT_EQ(pelko["floors"]["max"], 100);
  EXPECT_EQ(pelko["ends"]["river"], 2);
  EXPECT_EQ(pelko["ends"]["missile"], 1);
  EXPECT_FALSE(pelko["ends"].contains("none"));
  EXPECT_EQ(s["characters"]["Mummy"]["ends"]["gas"], 1);
}

}  // namespace
