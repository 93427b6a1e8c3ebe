/*
 * Checks the monster that stands on a floor, jitters, and drops to the floor below once it has
 * stood longer than its delay or its floor is gone. Each drop posts ToxicMonJumpToDown, and
 * counting these posts is how the tests follow it. ProcessingToDown is true during the fall, and
 * the count of standing time starts again after landing. The frame length of a quarter second
 * matters to the tests that count frames up to the delay.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "services/bus/notifications.h"
#include "engine/physics/collider2d.h"
#include "engine/time/time.h"
#include "foundation/fsm/state_codes.h"
#include "hazards/hazard_fixture.h"
#include "world/hazards/toxic_mon.h"
#include "world/floors/moving_floor.h"
#include "play/directors/game_scene_director.h"

namespace {

// The template stands the monster this high above its floor.
constexpr float kStandHeight = 1.1f;
// The floors lie 2 units apart, the height of one drop.
constexpr float kUpperFloorY = kGroundY + 2;

class ToxicMonTest : public HazardTest {
 protected:
  // Quarter-second frames add up exactly, so "exactly the delay" is a frame of its own.
  ToxicMonTest() : HazardTest(0.25f) {}

  // Places the monster at standing height, so it begins on its floor and not in a fall.
  ToxicMon* Monster(float x, float floorY) { return Spawn<ToxicMon>(kMonsterPath, {x, floorY + kStandHeight, 0}); }
  float Y(ToxicMon* mon) { return mon->transform().position().y; }
};

TEST_F(ToxicMonTest, DropsOneFloorAfterStandingLongerThanItsDelay) {
  Floor(kGroundY);
  Floor(kUpperFloorY);
  ToxicMon* mon = Monster(1, kUpperFloorY);
  ASSERT_NE(mon, nullptr);
  // Eight frames of 0.25 make exactly 2.0 seconds, which equals the delay but does not exceed it.
  // The ninth frame makes 2.25 and sets off the drop.
  game->Step(8);  // 2.0 s standing: not yet
  EXPECT_EQ(Count(Notifications::ToxicMonJumpToDown), 0);
  EXPECT_FALSE(mon->ProcessingToDown);
  EXPECT_NEAR(mon->transform().position().x, 1, 0.2f) << "it jitters in place";

  game->Step();
  std::vector<NotiParams> drops = Posted(Notifications::ToxicMonJumpToDown);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_FLOAT_EQ(drops[0][0].AsVector().y, kUpperFloorY + kStandHeight) << "from where it stood";
  EXPECT_TRUE(mon->ProcessingToDown);

  // 0.8 s later it stands on the floor below, and starts counting again.
  game->StepSeconds(0.8f);
  EXPECT_FALSE(mon->ProcessingToDown);
  EXPECT_NEAR(Y(mon), kGroundY + kStandHeight, 1e-4f);
  // After landing, 1.5 seconds is still short of the delay of 2, and one more second takes the
  // monster past it.
  game->StepSeconds(1.5f);
  EXPECT_EQ(Count(Notifications::ToxicMonJumpToDown), 1) << "the floor below holds it";
  game->StepSeconds(1);
  EXPECT_EQ(Count(Notifications::ToxicMonJumpToDown), 2);
}

TEST_F(ToxicMonTest, DropsAtOnceWhenItsFloorGoesAway) {
  // One way for a floor to stop holding the monster: moved aside, switched off, or left in place
  // with only its collider disabled.
  struct Case {
    const char* name;
    void (*takeAway)(engine::GameObject* floor);
  };
  const Case cases[] = {
      {"slides away", [](engine::GameObject* f) { f->transform().SetPosition({5, kUpperFloorY, 0}); }},
      {"goes back to the pool", [](engine::GameObject* f) { f->SetActive(false); }},
      {"is dropped through", [](engine::GameObject* f) { f->GetComponent<engine::BoxCollider2D>()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.ClearEvents();
    engine::GameObject* floor = Spawn("Prefabs/Floor/Castle/SmallFloor", {0, kUpperFloorY, 0});
    ToxicMon* mon = Monster(0, kUpperFloorY);
    // Three frames are 0.75 seconds. The drop expected one frame later comes at about 1 second,
    // too early to be the work of the 2 second delay.
    game->Step(3);
    ASSERT_EQ(Count(Notifications::ToxicMonJumpToDown), 0);
    c.takeAway(floor);
    game->Step();
    EXPECT_EQ(Count(Notifications::ToxicMonJumpToDown), 1) << "without waiting out its delay";
    EXPECT_TRUE(mon->ProcessingToDown);
    engine::GameObject::Destroy(floor);
    engine::GameObject::Destroy(&mon->gameObject());
    game->Step();
  }
}

TEST_F(ToxicMonTest, RidesAMovingFloorAndDropsWhenTheFloorLeavesIt) {
  engine::GameObject* floor = Spawn("Prefabs/Floor/Castle/SmallFloor", {0, kUpperFloorY, 0});
  // Turns a plain floor into a moving one by hand, with the tag as well as the component.
  floor->SetTag("MovingFloor");
  auto* moving = floor->AddComponent<MovingFloor>();
  moving->Direction = MovingFloor::eDirection::Oneway;
  moving->Velocity = 1.5f;
  moving->ScaleX = 1;
  game->Step();  // the floor's first frame picks its start
  // Read only after the floor's first frame, since the floor has no settled x before that.
  ToxicMon* mon = Monster(floor->transform().position().x, kUpperFloorY);
  // Far longer than the test runs, so a drop can only come from losing the floor.
  mon->DelaySecondsToNextDown = 100;
  game->Step();
  // The link is kept on both sides: the monster knows its floor and the floor counts its monsters.
  // Both ends must be cleared once the monster falls, as checked below.
  ASSERT_EQ(mon->MovingFloorGetOn(), moving);
  EXPECT_EQ(moving->ToxicMonCount(), 1u);

  // Carried: it keeps its place on the floor while the floor slides (up to its own jitter).
  for (int i = 0; i < 4; ++i) {
    // Four frames move the floor up to 1.5 units, so a monster that was not carried would be left
    // outside the 0.3 allowed.
    game->Step();
    // The floor may have started close enough to the edge for the monster to fall already, and
    // then there is no ride left to check.
    if (mon->ProcessingToDown) break;
    EXPECT_NEAR(mon->transform().position().x, floor->transform().position().x, 0.3f);
  }
  // The one-way floor leaves the screen; the monster is held inside it and falls off.
  ASSERT_GE(StepUntil([&] { return Count(Notifications::ToxicMonJumpToDown) > 0; }, 10), 0);
  EXPECT_EQ(mon->MovingFloorGetOn(), nullptr);
  EXPECT_EQ(moving->ToxicMonCount(), 0u);
  EXPECT_LE(std::fabs(mon->transform().position().x), 3.35f);
}

TEST_F(ToxicMonTest, KillsAStandingCharacterByPoisonButNotACrouchingOne) {
  for (bool crouching : {false, true}) {
    SCOPED_TRACE(crouching ? "crouching" : "standing");
    game.ClearEvents();
    engine::GameObject* ground = Floor(kGroundY);
    engine::GameObject* upper = Floor(kUpperFloorY);
    Player* player = Character(0);
    ASSERT_NE(player, nullptr);
    if (crouching) Crouch();
    ToxicMon* mon = Monster(0, kUpperFloorY);
    // The drop comes on the third frame, at 0.75 seconds, which leaves 1.75 of the 2.5 seconds for
    // the fall and the contact.
    mon->DelaySecondsToNextDown = 0.5f;
    // It drops onto the character and stays there.
    game->StepSeconds(2.5f);
    ASSERT_GE(Count(Notifications::ToxicMonJumpToDown), 1);
    if (crouching) {
      EXPECT_EQ(Count(Notifications::PlayerKilledByPoison), 0);
      EXPECT_EQ(player->StateCode(), StateCodes::Player::ReadyToJump);
      EXPECT_FALSE(mon->SendedDamageToPlayer());
      game->Release();
    } else {
      EXPECT_EQ(Count(Notifications::PlayerKilledByPoison), 1);
      EXPECT_EQ(player->StateCode(), StateCodes::Player::KilledByPoison);
      EXPECT_EQ(player->DeathCause(), eDeathCause::Monster);
      EXPECT_TRUE(mon->SendedDamageToPlayer());
    }
    for (engine::GameObject* o : {ground, upper, &player->gameObject(), &mon->gameObject()})
      engine::GameObject::Destroy(o);
    game->Step();
  }
}

TEST_F(ToxicMonTest, InThePlaySceneItMovesOnlyDuringPlay) {
  // Opens the director's game state to the test, which needs to switch it directly.
  struct PlayDirector : GameSceneDirector {
    void SetState(eGameState state) { _gameState = state; }
  };
  engine::GameObject::Destroy(&director->gameObject());
  game->Step();
  auto* play = CreateDirectorObject<PlayDirector>("PlayDirector", false);
  Floor(kGroundY);
  ToxicMon* mon = Monster(1, kGroundY);
  play->SetState(GameSceneDirector::eGameState::ReadyToGame);
  // Longer than the delay of 2 seconds, so a monster that counted before play began would have
  // dropped.
  game->StepSeconds(3);
  EXPECT_EQ(Count(Notifications::ToxicMonJumpToDown), 0);
  EXPECT_FLOAT_EQ(mon->transform().position().x, 1) << "not even a jitter";
  play->SetState(GameSceneDirector::eGameState::PlayingGame);
  // Paused, it holds still as well.
  engine::Time::SetTimeScale(0);
  // Stepped by frames, because game time stands still at a scale of zero. The scale is global and
  // has to go back to 1 before the timed wait below.
  game->Step(8);
  engine::Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(mon->transform().position().x, 1);
  // Neither the 3 seconds before play nor the paused frames were counted, so the wait of 2.5
  // seconds starts from zero and holds exactly one drop.
  EXPECT_FLOAT_EQ(mon->ElapsedSeconds(), 0);
  game->StepSeconds(2.5f);
  EXPECT_EQ(Count(Notifications::ToxicMonJumpToDown), 1);
}

}  // namespace
