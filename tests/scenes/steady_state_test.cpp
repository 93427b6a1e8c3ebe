// Quiet frames of the menu scenes allocate nothing: the character screen with its breathing figure, and
// the draw once its result and buttons stand.
#include <gtest/gtest.h>

#include "data/gamedata/game_data.h"
#include "play/scenes/gacha/gacha_scene.h"
#include "play/scenes/intro/intro_scene.h"
#include "play/scenes/select/character_select_scene.h"
#include "scenes_fixture.h"
#include "support_alloc/allocation_count.h"

namespace {

class ScenesSteadyState : public ScenesTest {
 protected:
  size_t AllocationsOver(int frames) {
    AllocationCount count;
    game->Step(frames);
    return count.allocations();
  }
};

TEST_F(ScenesSteadyState, QuietFramesAllocateNothing) {
  Open(kGachaSceneName);
  const int price = GameData::BM::CoinForNewCharacter();
  PrepareSave(price);
  struct Case {
    const char* scene;
    float settle;  // seconds until nothing is left to happen but the idle animations
  };
  for (const Case& c : {Case{kCharacterSelectSceneName, 1}, Case{kGachaSceneName, 8}}) {
    SCOPED_TRACE(c.scene);
    Open(c.scene);
    game->StepSeconds(c.settle);
    EXPECT_EQ(AllocationsOver(90), 0u);
  }
}

}  // namespace
