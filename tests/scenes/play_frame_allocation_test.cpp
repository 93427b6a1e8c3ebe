// Frames of play allocate nothing, drawn or not: the bot climbs "Game" while every frame is drawn by SDL's
// software renderer at 720 x 1280, and every allocator is counted (operator new, malloc and its kin).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "support_alloc/allocation_count.h"
#include "support_alloc/drawn_play.h"

namespace {

TEST(PlayFrameAllocations, DrawnFramesOfTheBotsClimbAllocateNothing) {
  RegisterGame();
  RegisterTooling();
  std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(720, 1280);
  ASSERT_NE(target, nullptr);
  // Warm-up: the pools, textures, label rasters and sounds of the first floors are made here.
  constexpr int kWarmUp = 300, kMeasured = 240;
  autoplay::RunOptions options;
  options.seed = 7;
  // Hazards run but never end the climb, so the frames measured are all frames of play.
  options.harmless = true;
  options.maxSeconds = (kWarmUp + kMeasured) / 30.0;

  engine::RenderSystem* render = nullptr;
  int frame = 0, drawnBefore = 0, drawnAfter = 0, floorBefore = 0, floorAfter = 0, allocatingFrames = 0,
      firstAllocating = -1;
  size_t total = 0, worst = 0;
  std::optional<AllocationCount> count;
  autoplay::FrameHooks hooks;
  hooks.beforeFrame = [&] {
    if (!render) render = &DrawPlayInto(*target);
    if (frame >= kWarmUp) count.emplace();
  };
  hooks.afterFrame = [&](int floor) {
    if (frame == kWarmUp - 1) {
      drawnBefore = render ? render->framesDrawn() : 0;
      floorBefore = floor;
    }
    if (count) {
      const size_t n = count->allocations();
      count.reset();
      total += n;
      if (n > 0 && firstAllocating < 0) firstAllocating = frame;
      allocatingFrames += n > 0;
      worst = std::max(worst, n);
    }
    floorAfter = floor;
    drawnAfter = render ? render->framesDrawn() : 0;
    ++frame;
  };
  const autoplay::RunResult result = autoplay::PlayRun(options, hooks);
  // The run's engine, and with it the render system, is gone now; only what the hooks noted is left.
  ASSERT_NE(render, nullptr);
  ASSERT_EQ(frame, kWarmUp + kMeasured) << autoplay::ToJson(result).dump();
  EXPECT_EQ(result.cause, "time") << "the run must be in play from start to end: " << autoplay::ToJson(result).dump();
  EXPECT_EQ(drawnAfter - drawnBefore, kMeasured) << "every measured frame is drawn";
  EXPECT_GE(floorAfter - floorBefore, 3) << "the character must have climbed while measured";
  EXPECT_EQ(total, 0u) << allocatingFrames << " frames allocated, the first " << firstAllocating << ", at most "
                       << worst << " allocations in one";
}

}  // namespace
