// The ready screen left alone in a window: its start line blinks every frame, fading out to nothing and
// back, and a few things in the world move at their own pace, so each frame draws those places again and
// nothing else, the world's grid included. A run in play draws its world again
// in most frames.
#include <gtest/gtest.h>

#include <memory>

#include "data/save/user_data.h"
#include "engine/app/random.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_scene.h"
#include "support/game_harness.h"
#include "support_alloc/drawn_play.h"

namespace {

// What `frames` frames drawn as a window draws them did.
struct Drawn {
  int frames = 0, still = 0, whole = 0, gridKept = 0, gridInPart = 0;
};

Drawn DrawFrames(GameHarness& game, engine::Painter& painter, int frames) {
  Drawn d;
  for (int i = 0; i < frames; ++i) {
    const int64_t inPart = painter.framesDrawnInPart(), kept = painter.gridsKept(), gridPart = painter.gridsInPart();
    game->Step();
    ++d.frames;
    if (!painter.FinishFrame()) {
      ++d.still;
      continue;
    }
    if (painter.framesDrawnInPart() == inPart) ++d.whole;
    d.gridKept += static_cast<int>(painter.gridsKept() - kept);
    d.gridInPart += static_cast<int>(painter.gridsInPart() - gridPart);
  }
  return d;
}

TEST(ReadyScreenFrames, TheIdleReadyScreenDrawsOnlyWhatChangesAndPlayDrawsTheWorld) {
  // The level the screen shows is the same whatever the tests before drew: some layouts have a scaled
  // copy across a changed place, and their grid is drawn whole.
  engine::Random::InitState(7);
  GameHarness game;
  {
    UserData user;
    user.Load();
    user.GiveBonusToFirstPlayer();
    user.SetPlayedTutorial(true);
    user.Save();
  }
  std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(720, 1280);
  ASSERT_TRUE(target);
  game->LoadScene(kGameSceneName);
  engine::Painter& painter = *DrawPlayInto(*target).painter();
  painter.SetDeferred(true);
  // The screen comes in (its textures, its first picture, the buttons settling).
  DrawFrames(game, painter, 45);
  ASSERT_EQ(GameSceneDirector::GameState(), GameSceneDirector::eGameState::ReadyToGame);

  const Drawn idle = DrawFrames(game, painter, 90);
  EXPECT_EQ(idle.whole, 0) << "ready screen frames drawn whole";
  EXPECT_EQ(idle.frames - idle.still, idle.gridKept + idle.gridInPart) << "ready screen frames that drew the whole grid";

  game->Tap({360, 640});
  game->StepSeconds(1.5f);
  ASSERT_EQ(GameSceneDirector::GameState(), GameSceneDirector::eGameState::PlayingGame);
  const Drawn play = DrawFrames(game, painter, 30);
  EXPECT_GE(play.frames - play.still - play.gridKept, play.frames / 2) << "frames of a climb that drew its world";
}

}  // namespace
