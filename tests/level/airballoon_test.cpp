/*
 * Follows one balloon ride from start to finish: it bobs while nobody is aboard, takes the
 * character on as a child when a jump reaches it, and rises until the stage is cleared. One
 * running clock spans the boarding and the ascent, so the delay between them can be checked to
 * within a frame.
 */
#include <algorithm>

#include "services/bus/notifications.h"
#include "engine/physics/collider2d.h"
#include "world/items/airballoon.h"
#include "level_fixture.h"
#include "world/player/player.h"
#include "world/player/player_prefab.h"
#include "play/directors/scene_director.h"

namespace {

class AirballoonTest : public LevelTest {
 protected:
  float Y(engine::GameObject* g) const { return g->transform().position().y; }
};

TEST_F(AirballoonTest, BobsUntilBoardedThenLiftsTheCharacterAwayAndClearsTheStage) {
  Spawn("Prefabs/Floor/Castle/Floor", {0, 0, 0});
  engine::GameObject* balloon = Spawn("Prefabs/AirBalloon", {2.5f, 2.9f, 0});
  auto* airballoon = balloon->GetComponent<Airballoon>();
  game->StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(Y(balloon), 2.9f) << "still for half a second";
  // Both start outside the bobbing range, so the first frame replaces them.
  float low = 10, high = -10;
  for (int frame = 0; frame < 120; ++frame) {
    game->Step();
    low = std::min(low, Y(balloon));
    high = std::max(high, Y(balloon));
  }
  EXPECT_NEAR(low, 2.9f, 0.02f);
  EXPECT_NEAR(high, 3.2f, 0.02f);

  engine::GameObject* object = engine::Prefabs::Instantiate(kPlayerPrefabPath);
  // 0.346 is the height at which the character stands on a floor at y 0.
  object->transform().SetPosition({2.5f, 0.346f, 0});
  Player* player = object->GetComponent<Player>();
  game->Step();
  // Up into the balloon.
  SceneDirector::Notification().Send(Notifications::ScreenTouchDown);
  SceneDirector::Notification().Send(Notifications::ScreenTouchUp);
  float boardedAt = -1, elapsed = 0;
  while (elapsed < 1 && boardedAt < 0) {
    game->Step();
    elapsed += game->frameSeconds();
    if (airballoon->GetPlayerOn()) boardedAt = elapsed;
  }
  ASSERT_GE(boardedAt, 0) << "the jump reaches the balloon";
  EXPECT_EQ(object->transform().parent(), &balloon->transform());
  EXPECT_EQ(object->transform().localPosition(), engine::Vec3(0, -0.9f, 0));
  EXPECT_TRUE(player->LockInput);
  EXPECT_FALSE(balloon->GetComponent<engine::BoxCollider2D>()->enabled()) << "a second touch finds nothing";
  // The balloon can be boarded anywhere in its bob between 2.9 and 3.2, so the 10-unit rise is
  // measured from here.
  const float boardY = Y(balloon);

  // Stays -1 if no clear is posted within 3 s of boarding, which makes the 2.5 s check below fail.
  float clearedAt = -1;
  while (elapsed < boardedAt + 3 && clearedAt < 0) {
    game->Step();
    elapsed += game->frameSeconds();
    if (!Posted(Notifications::StageClear).empty()) clearedAt = elapsed;
  }
  EXPECT_NEAR(clearedAt - boardedAt, 2.5f, game->frameSeconds() + 1e-3f);
  EXPECT_EQ(Posted(Notifications::StageClear).size(), 1u);
  EXPECT_EQ(Posted(Notifications::GetOnAirballoon).size(), 1u) << "the character tells the camera to stop";
  game->StepSeconds(0.2f);
  EXPECT_NEAR(Y(balloon), boardY + 10, 0.05f) << "risen out of sight";
  EXPECT_NEAR(Y(object), Y(balloon) - 0.9f, 0.05f) << "with the character in the basket";
}

}  // namespace
