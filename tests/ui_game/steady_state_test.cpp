// The interface in quiet frames allocates nothing: the blinking start label, the record line riding with
// the tower, the fitted labels and the HUD of a run all work on what they already hold.
#include <gtest/gtest.h>

#include "services/bus/noti_center.h"
#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_scene.h"
#include "support/game_harness.h"
#include "support_alloc/allocation_count.h"
#include "play/hud/best_record_line.h"

namespace {

int AllocatingFrames(GameHarness& game, int frames) {
  int allocating = 0;
  for (int i = 0; i < frames; ++i) {
    AllocationCount count;
    game->Step();
    allocating += count.allocations() > 0;
  }
  return allocating;
}

TEST(PlaySceneUiSteadyState, QuietFramesOfTheReadyScreenAndTheHudAllocateNothing) {
  GameHarness game;
  // The recorders keep copies of their own.
  NotiCenter::SetPostObserver({});
  game->engine().GetSubsystem<engine::Audio>().SetRecording(false);
  {
    UserData user;
    user.Load();
    user.GiveBonusToFirstPlayer();
    user.SetPlayedTutorial(true);
    user.SetBestRecord(5);  // so the record line is up and moving
    user.Save();
  }
  game->LoadScene(kGameSceneName);
  game->StepSeconds(1.5f);
  ASSERT_TRUE(engine::GameObject::Find("InGameUI_CANVAS/BestRecordLine")->GetComponent<engine::Text>()->enabled());
  EXPECT_EQ(AllocatingFrames(game, 90), 0) << "the ready screen, its blinking label and the record line";

  game->Tap({360, 640});
  game->StepSeconds(1.8f);  // the HUD has slid in; the river is still far below
  ASSERT_EQ(GameSceneDirector::GameState(), GameSceneDirector::eGameState::PlayingGame);
  EXPECT_EQ(AllocatingFrames(game, 30), 0) << "the HUD of a run";
}

}  // namespace
