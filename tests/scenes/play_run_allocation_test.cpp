// Whole runs of play allocate nothing once a short warm-up is over: the bot plays the hundred-floor course
// on several seeds (one of them to the balloon and the stage clear) and climbs the endless tower harmlessly
// for a few hundred floors, and every character climbs forty floors; every frame is drawn by SDL's software
// renderer, with every allocator counted. A failure names the first frame that
// allocated and where the climb was; SKYRUNG_ALLOC_TRACE=1 with tools/alloc/summarize_traces.py names its
// call sites.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "play/directors/game_scene_director.h"
#include "support_alloc/allocation_count.h"
#include "support_alloc/drawn_play.h"

namespace {

struct Climb {
  const char* name;
  eCharacterType character = eCharacterType::Pelko;
  eGameMode mode;
  uint32_t seed;
  bool harmless;
  int stopAtFloor;
  // "none" for a run that must reach the balloon, "time" or "floor" for one that must still be climbing.
  const char* end;
  int minFloor;
};

// The frames of the scene's first second: what a player sees as the tower coming up.
constexpr int kWarmUpFrames = 30;

struct FrameLog {
  int frames = 0, allocatingFrames = 0, firstFrame = -1, firstFloor = 0, drawn = 0;
  size_t total = 0, firstCount = 0;
  GameSceneDirector::eGameState firstState{};
  int lastFloor = 0;
};

// How many measured frames allocated, and where the climb was at the first of them.
std::string Allocated(const FrameLog& log) {
  std::ostringstream text;
  text << log.allocatingFrames << " of " << log.frames - kWarmUpFrames << " frames allocated";
  if (log.firstFrame >= 0)
    text << ", the first, frame " << log.firstFrame << " (" << log.firstCount << " allocations) on floor "
         << log.firstFloor << " in game state " << static_cast<int>(log.firstState);
  return text.str();
}

FrameLog PlayCounted(const Climb& climb, engine::OffscreenTarget& target, autoplay::RunResult& result) {
  autoplay::RunOptions options;
  options.character = climb.character;
  options.mode = climb.mode;
  options.seed = climb.seed;
  options.harmless = climb.harmless;
  options.stopAtFloor = climb.stopAtFloor;
  options.maxSeconds = 1800;
  FrameLog log;
  engine::RenderSystem* render = nullptr;
  int drawnAtStart = 0;
  std::optional<AllocationCount> count;
  autoplay::FrameHooks hooks;
  hooks.beforeFrame = [&] {
    if (!render) render = &DrawPlayInto(target);
    if (log.frames == kWarmUpFrames) drawnAtStart = render->framesDrawn();
    if (log.frames >= kWarmUpFrames) count.emplace();
  };
  hooks.afterFrame = [&](int floor) {
    if (count) {
      // The frame a run ends starts the game over's gift check, and libcurl allocates for each transfer
      // it starts; there only what the game's own code allocates is held to nothing.
      const bool giftCheck = GameSceneDirector::GameState() == GameSceneDirector::eGameState::GameOver;
      const size_t n = giftCheck ? count->newAllocations() : count->allocations();
      count.reset();
      log.total += n;
      if (n > 0 && log.firstFrame < 0) {
        log.firstFrame = log.frames;
        log.firstFloor = floor;
        log.firstCount = n;
        log.firstState = GameSceneDirector::GameState();
      }
      log.allocatingFrames += n > 0;
      // Closes the traced stacks of this frame, when allocations are traced.
      if (n > 0 && AllocationCount::Tracing())
        std::fprintf(stderr, "ALLOC-FRAME %s frame %d floor %d state %d allocations %zu\n", climb.name, log.frames,
                     floor, static_cast<int>(GameSceneDirector::GameState()), n);
    }
    log.lastFloor = floor;
    log.drawn = render ? render->framesDrawn() - drawnAtStart : 0;
    ++log.frames;
  };
  result = autoplay::PlayRun(options, hooks);
  return log;
}

TEST(PlayRunAllocations, EveryFrameOfWholeRunsAllocatesNothing) {
  RegisterGame();
  RegisterTooling();
  std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(720, 1280);
  ASSERT_NE(target, nullptr);
  const Climb climbs[] = {
      {"course cleared", eCharacterType::Pelko, eGameMode::To100F, 10, false, 0, "none", 100},
      {"course ended by a hazard", eCharacterType::Pelko, eGameMode::To100F, 1, false, 0, nullptr, 2},
      {"harmless endless climb", eCharacterType::Pelko, eGameMode::Infinite, 3, true, 300, "time", 300},
  };
  for (const Climb& climb : climbs) {
    SCOPED_TRACE(climb.name);
    autoplay::RunResult result;
    const FrameLog log = PlayCounted(climb, *target, result);
    const std::string run = autoplay::ToJson(result).dump();
    if (climb.end) EXPECT_EQ(result.cause, climb.end) << run;
    else EXPECT_NE(result.cause, "none") << "this seed's run must end by a hazard: " << run;
    EXPECT_GE(log.lastFloor, climb.minFloor) << run;
    EXPECT_EQ(log.drawn, log.frames - kWarmUpFrames) << "every measured frame is drawn";
    EXPECT_EQ(log.total, 0u) << Allocated(log) << "; " << run;
  }
}

// Each character's skill comes into play with its hazard or its coins: every character climbs the course
// until the run ends or forty floors are behind it, the skill's own effects drawn and counted like the rest.
TEST(PlayRunAllocations, EveryCharacterPlaysWithoutAllocating) {
  RegisterGame();
  RegisterTooling();
  std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(720, 1280);
  ASSERT_NE(target, nullptr);
  for (int c = 0; c < kCharacterTypeCount; ++c) {
    Climb climb{"character", static_cast<eCharacterType>(c), eGameMode::To100F, 3, false, 40, nullptr, 2};
    SCOPED_TRACE(c);
    autoplay::RunResult result;
    const FrameLog log = PlayCounted(climb, *target, result);
    const std::string run = autoplay::ToJson(result).dump();
    EXPECT_EQ(log.total, 0u) << Allocated(log) << "; " << run;
  }
}

}  // namespace
