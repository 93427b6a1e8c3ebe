/*
 * Checks how the play scene's director turns floors into heights and back, reads and sets the
 * character's floor, and answers static questions about the game. The static state hangs on a live
 * director, so the last test asks before and after making one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "play/directors/game_scene_director.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

namespace {

GameSceneDirector* MakePlayDirector() { return CreateDirectorObject<GameSceneDirector>("GameSceneDirector"); }

}  // namespace

TEST(GameSceneDirector, FloorsAndHeightsConvertBothWays) {
  GameHarness game;
  GameSceneDirector* d = MakePlayDirector();
  struct FloorHeight {
    int floor;
    float height;
  };
  // Floors are 2 apart with floor 3 at 0, so the height is 2 * floor - 6: floor 100 gives 194.
  for (FloorHeight c : {FloorHeight{1, -4.f}, FloorHeight{2, -2.f}, FloorHeight{3, 0.f}, FloorHeight{100, 194.f}}) {
    EXPECT_FLOAT_EQ(d->GetFloorHeight(c.floor), c.height) << c.floor;
    // A character landed on that floor stands 0.346 above it.
    EXPECT_EQ(d->GetFloorByPlayerPositionY(c.height + 0.346f), c.floor) << c.floor;
  }
  struct HeightFloor {
    float y;
    int floor;
  };
  // The expected floor is the one whose standing height is nearest. Floors 1 and 2 are stood on at
  // -3.654 and -1.654, so the change comes at -2.654, between -2.8 and -2.6.
  for (HeightFloor c : {HeightFloor{-3.68f, 1}, HeightFloor{0.346f, 3}, HeightFloor{-2.8f, 1}, HeightFloor{-2.6f, 2},
                        HeightFloor{-5.5f, 0}}) {
    EXPECT_EQ(d->GetFloorByPlayerPositionY(c.y), c.floor) << c.y;
  }
}

TEST(GameSceneDirector, PlayerFloorFollowsTheCharactersHeight) {
  struct TestDirector : GameSceneDirector {
    void SetPlayer(engine::GameObject* player) { _playerObject = player->handle(); }
  };
  GameHarness game;
  auto* d = CreateDirectorObject<TestDirector>("Director");
  EXPECT_EQ(d->PlayerFloor(), 1) << "no character yet";
  d->SetPlayerPositionToFloor(5);  // nothing to move

  engine::GameObject* player = engine::GameObject::Create("Player");
  player->transform().SetPosition({1.5f, -3.68f, 0});
  d->SetPlayer(player);
  EXPECT_EQ(d->PlayerFloor(), 1);
  // Puts the character at the floor's own height, 2 * 4 - 6 = 2, without the 0.346 of standing,
  // and leaves x alone.
  d->SetPlayerPositionToFloor(4);
  EXPECT_FLOAT_EQ(player->transform().position().y, 2.f);
  EXPECT_FLOAT_EQ(player->transform().position().x, 1.5f);
  EXPECT_EQ(d->PlayerFloor(), 4);
}

TEST(GameSceneDirector, StaticStateNeedsThePlaySceneDirector) {
  GameHarness game;
  game->LoadScene(kInputTestScene);
  EXPECT_EQ(GameSceneDirector::Current(), nullptr);
  EXPECT_THROW(GameSceneDirector::GameState(), std::logic_error);
  EXPECT_THROW(GameSceneDirector::IsGameOver(), std::logic_error);

  GameSceneDirector* d = MakePlayDirector();
  EXPECT_EQ(GameSceneDirector::Current(), d);
  EXPECT_EQ(d->Type(), eDirectorType::Game);
  EXPECT_EQ(GameSceneDirector::GameState(), GameSceneDirector::eGameState::Loaded);
  EXPECT_FALSE(GameSceneDirector::IsGameOver());
  EXPECT_EQ(d->GameMode(), eGameMode::To100F);
  EXPECT_FALSE(d->Paused());
  d->SetPaused(true);
  EXPECT_TRUE(d->Paused());
}
