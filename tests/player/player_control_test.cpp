// What input may do in each state, the side bounds, kills and their consequences, and the balloon.
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time/time.h"
#include "player_fixture.h"

namespace {

// Codes for tests that expect every input to be refused. Post sends them straight to the
// notification bus, so no gesture or director stands between the test and the character.
const int32_t kInputs[] = {Notifications::ScreenTouchDown, Notifications::ScreenTouchUp, Notifications::LeftSwipe,
                           Notifications::RightSwipe, Notifications::DownSwipe};

}  // namespace

// The character starts on the second floor with one below it, so a down swipe has somewhere to go
// and a refusal comes from the state, not from a lack of floors.
TEST_F(PlayerTest, InputIsRefusedWhileDeadEscapingRevivingOrLocked) {
  Floor(1);
  Floor(2);
  for (int state : {PlayerCodes::KilledByEnemy, PlayerCodes::KilledByPoison, PlayerCodes::EscapeDanger,
                    PlayerCodes::Resurrection, PlayerCodes::Idle}) {
    Player* player = SpawnPlayer(2);
    // Idle stands for the locked case here: the spawned character is already idle, a state that
    // accepts input, so only LockInput can account for the refusal.
    const bool locked = state == PlayerCodes::Idle;
    if (locked) {
      player->LockInput = true;
    } else {
      player->ChangeState(state);
    }
    for (int32_t input : kInputs) {
      Post(input);
      // Checked right after each post, with no frame in between, so a state that changed and later
      // came back would still be caught.
      EXPECT_EQ(player->StateCode(), state) << "state " << state << " input " << input;
    }
    engine::GameObject::Destroy(&player->gameObject());
    game->Step();
  }
}

// DownSwipe is left out of the inputs on purpose: in Jump it is accepted and leads to JumpToDown,
// as the next test shows.
TEST_F(PlayerTest, OnlyAStandingOrCrouchingCharacterJumpsOrHops) {
  Floor(1);
  Floor(2);
  for (int state : {PlayerCodes::Move, PlayerCodes::Falling, PlayerCodes::Jump, PlayerCodes::JumpToDown}) {
    Player* player = SpawnPlayer(2);
    player->ChangeState(state, 0, 0);
    for (int32_t input : {Notifications::ScreenTouchUp, Notifications::LeftSwipe, Notifications::RightSwipe,
                          Notifications::ScreenTouchDown}) {
      Post(input);
      EXPECT_EQ(player->StateCode(), state) << "state " << state << " input " << input;
    }
    // The bus addresses no particular character, so the old one is destroyed and a frame is run
    // before the next state gets a fresh one.
    engine::GameObject::Destroy(&player->gameObject());
    game->Step();
  }
}

TEST_F(PlayerTest, ADownSwipeInMidJumpDropsFromWhereTheCharacterIs) {
  for (int floor = 1; floor <= 3; ++floor) Floor(floor);
  Player* player = SpawnPlayer(2);
  game->Step(3);
  Tap();
  game->Step(2);
  ASSERT_EQ(player->StateCode(), PlayerCodes::Jump);
  Post(Notifications::DownSwipe);
  EXPECT_EQ(player->StateCode(), PlayerCodes::JumpToDown);
  // StepUntil returns on a timeout as well as on success, so the check after it is what proves the
  // landing. It asks only that the character comes to rest, not on which floor.
  StepUntil([&] { return player->StateCode() == PlayerCodes::Idle; });
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle);
}

TEST_F(PlayerTest, TheCrouchEndsWithTheTouchExceptInTheTutorial) {
  Floor(1);
  struct Case {
    GameSceneDirector::eGameState gameState;
    bool holding;
    int expected;
  };
  // Only a released touch during play ends the crouch. A held touch keeps it in play, and the
  // tutorial keeps it even with no touch held.
  for (Case c : {Case{GameSceneDirector::eGameState::PlayingGame, false, PlayerCodes::Idle},
                 Case{GameSceneDirector::eGameState::PlayingGame, true, PlayerCodes::ReadyToJump},
                 Case{GameSceneDirector::eGameState::Tutorial, false, PlayerCodes::ReadyToJump}}) {
    director->SetGameState(c.gameState);
    Player* player = SpawnPlayer(1);
    game.ClearEvents();
    Post(Notifications::ScreenTouchDown);
    ASSERT_EQ(player->StateCode(), PlayerCodes::ReadyToJump);
    EXPECT_EQ(Count(Notifications::PlayerDown), 1);
    // The posted touch bypasses the gesture code, so the director's holding flag is set by hand,
    // before the frames in which the crouch may end.
    director->SetIsHoldingTouch(c.holding);
    game->Step(3);
    EXPECT_EQ(player->StateCode(), c.expected) << static_cast<int>(c.gameState) << " " << c.holding;
    EXPECT_EQ(Count(Notifications::ReleasePlayerDown), c.expected == PlayerCodes::Idle ? 1 : 0);
    engine::GameObject::Destroy(&player->gameObject());
    // The director outlives each character, so a flag left on would carry over into the first
    // frame of the next one.
    director->SetIsHoldingTouch(false);
    game->Step();
  }
}

TEST_F(PlayerTest, TheCharacterStaysOnScreenUntilAnEnemyThrowsItOff) {
  Floor(1);
  Player* player = SpawnPlayer(1, 3.f);
  game->Step(3);
  // Each move has to finish before the next swipe, because a character in Move refuses swipes.
  for (int i = 0; i < 3; ++i) {
    SwipeRight();
    StepUntil([&] { return player->StateCode() == PlayerCodes::Idle; });
  }
  game->Step();
  EXPECT_FLOAT_EQ(player->transform().position().x, player->AllowedPositionX);

  // Facing right when killed: thrown up and to the left, with no gravity, turning to 80 degrees.
  player->FlipX(true);
  // Posted without an attacker, so the facing alone decides the direction of the throw: looking
  // right, it flies left.
  Post(Notifications::PlayerKilledBySideAttacker);
  ASSERT_EQ(player->StateCode(), PlayerCodes::KilledByEnemy);
  game->Step();
  EXPECT_FLOAT_EQ(player->RigidBody->gravityScale(), 0.f);
  EXPECT_NEAR(player->RigidBody->velocity().x, -15.f, 0.01f);
  EXPECT_NEAR(player->RigidBody->velocity().y, 30.f, 0.01f);
  EXPECT_FALSE(player->BoxCollider->enabled());
  game->StepSeconds(0.5f);
  EXPECT_NEAR(player->transform().localEulerAngles().z, 80.f, 0.5f);
  // At 15 units a second, half a second carries it about 7.5 units left, from the right bound past
  // the left one.
  EXPECT_LT(player->transform().position().x, -player->AllowedPositionX) << "no longer held within the sides";
}

TEST_F(PlayerTest, AMissileHitKillsFacingTheAttackerAndEndsTheGame) {
  Floor(1);
  Player* player = SpawnPlayer(1);
  player->FlipX(false);
  engine::GameObject* missile = engine::GameObject::Create("Missile");
  missile->transform().SetPosition({2.f, StandY(1) + 0.6f, 0});
  game.ClearEvents();
  // The character answers the damage notification within the same call: it turns, posts the kill
  // with the same missile as its first parameter, and the game ends, all before another frame
  // runs.
  Post(Notifications::DamagedBySideAttacker, {missile});

  ASSERT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 1);
  EXPECT_EQ(Posted(Notifications::PlayerKilledBySideAttacker)[0][0].AsObject().get(), missile);
  EXPECT_EQ(player->StateCode(), PlayerCodes::KilledByEnemy);
  EXPECT_TRUE(player->IsLookingToRight()) << "turned to the missile on its right";
  EXPECT_EQ(Count(Notifications::GameOver), 1);
  EXPECT_EQ(Count(Notifications::RequedtedResurrection), 0);

  // Already dead: a second hit changes nothing.
  Post(Notifications::DamagedBySideAttacker, {missile});
  // The events were not cleared after the first hit, so a total of one means the second added
  // nothing.
  EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 1);
}

TEST_F(PlayerTest, LandingOnAStoneKillsButMeetingOneFromBelowDoesNot) {
  Floor(1);
  engine::GameObject* stone = engine::Prefabs::Instantiate("Prefabs/LevelObjects/Castle/Stone");
  ASSERT_NE(stone, nullptr);
  // The stone is placed at y -3.64 and the character beside it at -4 + 0.346 = -3.654, just under
  // the stone's middle.
  stone->transform().SetPosition({0, FloorY(1) + 0.36f, 0});
  game->Step(5);
  // Beside it, lower than its middle: only a push, no kill.
  Player* beside = SpawnPlayer(1, -0.62f);
  game->Step(5);
  EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 0);
  engine::GameObject::Destroy(&beside->gameObject());
  game->Step();

  Player* player = SpawnPlayer(1, 0);
  // Lifted to y -2, straight above the stone, and put into Falling by hand so that it comes down
  // on top.
  player->transform().SetPosition({0, FloorY(1) + 2.f, 0});
  player->FlipX(false);
  player->ChangeState(PlayerCodes::Falling);
  StepUntil([&] { return Count(Notifications::PlayerKilledBySideAttacker) > 0; }, 1.f);
  std::vector<NotiParams> kills = Posted(Notifications::PlayerKilledBySideAttacker);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_TRUE(kills[0].empty()) << "a stone names no attacker";
  EXPECT_EQ(player->StateCode(), PlayerCodes::KilledByEnemy);
  // A stone and a missile post the same kill code and lead to the same state; the death cause
  // tells them apart.
  EXPECT_EQ(player->DeathCause(), eDeathCause::Stone);
  EXPECT_FALSE(player->IsLookingToRight()) << "the facing stays";
}

TEST_F(PlayerTest, PoisonTakesTheBodyAndDissolvesTheLookOverTwoSeconds) {
  Floor(1);
  Player* player = SpawnPlayer(1);
  ASSERT_NE(player->MaterialOnPoison, nullptr);
  engine::GameObject* vent = engine::GameObject::Create("Vent");
  game.ClearEvents();
  Post(Notifications::DamagedByPoisonGas, {vent});

  ASSERT_EQ(Count(Notifications::PlayerKilledByPoison), 1);
  EXPECT_EQ(Posted(Notifications::PlayerKilledByPoison)[0][0].AsObject().get(), vent);
  EXPECT_EQ(player->StateCode(), PlayerCodes::KilledByPoison);
  EXPECT_TRUE(player->IsDead());
  EXPECT_FALSE(player->IsEnablePhysics());
  // After a poison death RigidBody is null, whereas a side kill keeps the body and sets its
  // velocity. Code that handles both deaths must allow for this.
  EXPECT_EQ(player->RigidBody, nullptr);
  EXPECT_EQ(Count(Notifications::GameOver), 1);
  // Without this check an empty list would let the loop below pass without testing anything.
  ASSERT_FALSE(player->spriteRenderers().empty());
  for (const auto& renderer : player->spriteRenderers())
    EXPECT_EQ(renderer.get()->sharedMaterial(), player->MaterialOnPoison);

  game->StepSeconds(1.f);
  const float amount = player->MaterialOnPoison->GetFloat("_DissolveAmount");
  // The amount follows 0.88 * t - 0.1, with t in seconds: 0.78 after one second and 1.66 at two,
  // where it stops.
  EXPECT_NEAR(amount, 0.88f * 1.f - 0.1f, 0.1f);
  EXPECT_EQ(Count(Notifications::DamagedByPoisonGas), 2) << "the death reports the poison once more";
  // This brings the total to 2.5 seconds, past the end of the dissolve, so the expected value uses
  // 2 and not 2.5.
  game->StepSeconds(1.5f);
  const float done = player->MaterialOnPoison->GetFloat("_DissolveAmount");
  EXPECT_NEAR(done, 0.88f * 2.f - 0.1f, 0.1f);
  game->StepSeconds(1.f);
  EXPECT_FLOAT_EQ(player->MaterialOnPoison->GetFloat("_DissolveAmount"), done) << "the dissolve stops at 2 s";
  // A body without physics ignores moves.
  for (int32_t input : kInputs) Post(input);
  EXPECT_EQ(player->StateCode(), PlayerCodes::KilledByPoison);
}

TEST_F(PlayerTest, BoardingTheBalloonStopsTheCharacterAndLocksInput) {
  Floor(1);
  Player* player = SpawnPlayer(1);
  player->transform().SetPosition({0, 0, 0});
  player->ChangeState(PlayerCodes::Falling);
  game->Step();
  game.ClearEvents();
  player->GetOnAirballoon();
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle);
  EXPECT_TRUE(player->LockInput);
  // Read before the tap and compared over a second later, so even a slow fall would show.
  const float y = player->transform().position().y;
  Tap();
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle);
  // The two waits bracket the delay: nothing is posted after 0.9 seconds, and exactly one
  // notification by 1.1.
  game->StepSeconds(0.9f);
  EXPECT_EQ(Count(Notifications::GetOnAirballoon), 0);
  game->StepSeconds(0.2f);
  EXPECT_EQ(Count(Notifications::GetOnAirballoon), 1);
  EXPECT_NEAR(player->transform().position().y, y, 0.001f) << "it floats: no gravity, no speed";
}

TEST_F(PlayerTest, SetUpAnnouncesThePlayerAndReadsItsCharacter) {
  Floor(1);
  game.ClearEvents();
  // Built by hand because SpawnPlayer overwrites CharacterInfo and runs the first frame at once,
  // while the character type must be chosen before that frame sets the player up.
  engine::GameObject* object = engine::Prefabs::Instantiate(kPlayerPrefabPath);
  Player* player = object->GetComponent<Player>();
  player->SetCharacter(eCharacterType::Cowboy);
  game->Step();
  std::vector<NotiParams> ready = Posted(Notifications::ReadyToPlayer);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0][0].AsObject().get(), object);
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle);
  ASSERT_NE(player->CharacterInfo, nullptr);
  EXPECT_EQ(player->CharacterType, eCharacterType::Cowboy);
  EXPECT_EQ(player->SkillToActivate, eSkillEffect::ProjectileToStone);
  ASSERT_NE(player->LinkedAnimator.get(), nullptr);
  ASSERT_EQ(player->LookObjectRoot->transform().childCount(), 1) << "the template's look was replaced";
  // The animator must belong to the new look; one still linked to the replaced look would drive
  // the wrong object.
  EXPECT_EQ(&player->LinkedAnimator->gameObject(), &player->LookObjectRoot->transform().GetChild(0)->gameObject());
}
