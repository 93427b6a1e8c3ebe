// The character's physics step allocates nothing while it stands, crouches or rises through a floor.
#include "support_alloc/allocation_count.h"
#include "player_fixture.h"

TEST_F(PlayerTest, StandingCrouchingAndRisingAllocateNothing) {
  for (int floor = 1; floor <= 3; ++floor) Floor(floor);
  Player* player = SpawnPlayer(1);
  game->Step(10);
  ASSERT_EQ(player->StateCode(), PlayerCodes::Idle);
  {
    AllocationCount count;
    game->Step(20);
    EXPECT_EQ(count.allocations(), 0u) << "standing";
  }

  director->SetIsHoldingTouch(true);
  Post(Notifications::ScreenTouchDown);
  game->Step();
  {
    AllocationCount count;
    game->Step(10);
    EXPECT_EQ(count.allocations(), 0u) << "crouching";
  }
  ASSERT_EQ(player->StateCode(), PlayerCodes::ReadyToJump);

  Post(Notifications::ScreenTouchUp);
  game->Step();
  ASSERT_EQ(player->StateCode(), PlayerCodes::Jump);
  {
    // The rise casts the head ray every step.
    AllocationCount count;
    game->Step(4);
    EXPECT_EQ(count.allocations(), 0u) << "rising";
  }
  EXPECT_EQ(player->StateCode(), PlayerCodes::Jump);
}
