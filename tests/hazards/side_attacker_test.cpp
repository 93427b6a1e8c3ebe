/*
 * Checks the spot that warns and fires from a floor, and the missile that then crosses the screen.
 * A spot posts SideAttackerShooted and shows its sign a second before each shot, then puts an
 * active missile under its floor. A missile ends its flight by leaving the far side, by killing a
 * standing character or by being knocked away with a bat. Spot and Missile build the two
 * separately, so flight and hits can be tested without waiting for a spot's rhythm. The timings
 * are measured in stepped game time.
 */
#include <gtest/gtest.h>

#include "services/bus/notifications.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "foundation/fsm/state_codes.h"
#include "data/gamedata/skill_types.h"
#include "hazards/hazard_fixture.h"
#include "world/hazards/side_attacker.h"
#include "world/hazards/side_attacker_spot.h"
#include "foundation/pool/object_pool.h"

namespace {

// Adds builders for a spot and a missile to the shared fixture, plus a count of the missiles in
// flight.
class SideAttackerTest : public HazardTest {
 protected:
  // A spot on the ground floor, built from the templates rather than a pool, its missiles flying right.
  SideAttackerSpot* Spot(engine::GameObject* floor, bool lookToRight = true) {
    auto* spot = floor->AddComponent<SideAttackerSpot>();
    spot->SideAttackerPrefab = kMissilePath;
    spot->SignalPrefab = kSignPath;
    game->Step();  // its first frame draws the side; the test picks it
    spot->SetLookToRight(lookToRight);
    return spot;
  }

  // A missile already under way, as a spot would launch it from the ground floor.
  SideAttacker* Missile(bool lookToRight, float velocity = 2) {
    // The x given here does not last: Initialize moves the missile to the side it flies from, x -5
    // when it flies right and x 5 when it flies left.
    SideAttacker* missile = Spawn<SideAttacker>(kMissilePath, {0, kGroundY + 1, 0});
    missile->Initialize(velocity, lookToRight);
    return missile;
  }

  // Counts only missiles that are active in the scene, so one that is switched off under the floor
  // adds nothing.
  int ActiveMissiles(engine::GameObject* floor) {
    int n = 0;
    for (SideAttacker* m : floor->GetComponentsInChildren<SideAttacker>()) n += m->gameObject().activeInHierarchy();
    return n;
  }
};

TEST_F(SideAttackerTest, SpotWarnsASecondAheadOfEachShotUntilAnEnemyKill) {
  engine::GameObject* floor = Floor();
  SideAttackerSpot* spot = Spot(floor);
  // Spot has already stepped one frame of the spot's life. Adding that frame makes the times below
  // count from the spot's creation.
  const float created = game->frameSeconds();

  // With a full delay of 2 seconds and the warning 1 second ahead, the first warning is due at 1
  // second and the first shot at 2. The margin of 0.1 allows for whole frames.
  const float warned = StepUntil([&] { return Count(Notifications::SideAttackerShooted) == 1; }, 3) + created;
  EXPECT_GT(warned, 1.f);
  EXPECT_LT(warned, 1.1f);
  // The first value posted with a warning is the position of the sign.
  engine::Vec3 sign = Posted(Notifications::SideAttackerShooted)[0][0].AsVector();
  EXPECT_FLOAT_EQ(sign.x, -3.f) << "at the side the missile comes from";
  EXPECT_FLOAT_EQ(sign.y, kGroundY + 0.9f);
  EXPECT_EQ(ActiveMissiles(floor), 0);

  const float shot = StepUntil([&] { return ActiveMissiles(floor) == 1; }, 3) + warned;
  EXPECT_GT(shot, 2.f);
  EXPECT_LT(shot, 2.1f);
  SideAttacker* missile = floor->GetComponentInChildren<SideAttacker>();
  EXPECT_TRUE(missile->LookToRight());
  EXPECT_FLOAT_EQ(missile->transform().position().y, kGroundY + 1);
  // Seen on the frame it appears, the missile has hardly moved from its start at x -5.
  EXPECT_LT(missile->transform().position().x, -4.9f);

  // The second shot follows a full delay later, warned again.
  game->StepSeconds(2.05f);
  EXPECT_EQ(Count(Notifications::SideAttackerShooted), 2);
  // Passing true includes inactive missiles, so this is the number ever made for the floor, even
  // after one has flown off.
  EXPECT_EQ(floor->GetComponentsInChildren<SideAttacker>(true).size(), 2u);

  Post(Notifications::PlayerKilledBySideAttacker);
  EXPECT_FALSE(spot->AllowedShot());
  // Six seconds would hold three more shots at one every 2 seconds, so unchanged counts show that
  // the spot has really stopped.
  game->StepSeconds(6);
  EXPECT_EQ(Count(Notifications::SideAttackerShooted), 2);
  EXPECT_EQ(floor->GetComponentsInChildren<SideAttacker>(true).size(), 2u);
}

TEST_F(SideAttackerTest, EveryWarningShowsTheSpotsOneSignWhichHidesAgainAfterItsLife) {
  engine::GameObject* floor = Floor();
  SideAttackerSpot* spot = Spot(floor);
  engine::GameObject* kept = nullptr;
  for (int warning = 1; warning <= 3; ++warning) {
    SCOPED_TRACE(warning);
    // Warnings come 2 seconds apart, so a limit of 3 seconds leaves room for one and no more.
    ASSERT_GE(StepUntil([&] { return Count(Notifications::SideAttackerShooted) == warning; }, 3), 0);
    engine::GameObject* sign = spot->Signal();
    ASSERT_NE(sign, nullptr);
    if (!kept) kept = sign;
    EXPECT_EQ(sign, kept) << "the same sign each time, never a new one";
    EXPECT_EQ(sign->transform().parent(), &floor->transform());
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_FLOAT_EQ(sign->transform().position().y, kGroundY + 0.9f);
    // The two waits bracket a life of 1.5 seconds: the sign shows at 1.4 and is hidden at 1.6.
    // That leaves about 0.4 seconds before the next warning shows it again.
    game->StepSeconds(1.4f);
    EXPECT_TRUE(sign->activeSelf()) << "still showing just before its life ends";
    game->StepSeconds(0.2f);
    EXPECT_FALSE(sign->activeSelf());
  }
  // A warning called again while the sign still shows restarts its life: the first one's end leaves it be.
  spot->Manualed = true;
  // Counted from this call, the first life would end at 1.5 seconds. The second call comes at 1,
  // so the sign still shows at 2 and is hidden by 2.6, just past the new end at 2.5.
  spot->WarnToShoot();
  game->StepSeconds(1.f);
  spot->WarnToShoot();
  game->StepSeconds(1.f);
  EXPECT_TRUE(kept->activeSelf());
  game->StepSeconds(0.6f);
  EXPECT_FALSE(kept->activeSelf());
}

TEST_F(SideAttackerTest, AReturnedFloorCarriesNoLiveSpotUntilItIsSwitchedOnAgain) {
  engine::GameObject* floor = Floor();
  SideAttackerSpot* spot = Spot(floor);
  spot->PopDelay = 2;
  // The kill forbids further shots, which gives the restart at the end something to forget.
  Post(Notifications::PlayerKilledBySideAttacker);
  ASSERT_FALSE(spot->AllowedShot());
  // Switching the floor off and on stands in for a trip through the pool. The spot has to come out
  // of it disabled, although its floor is active again.
  floor->SetActive(false);
  game->Step();
  floor->SetActive(true);
  EXPECT_FALSE(spot->isActiveAndEnabled());
  // Long enough for two full delays, so a spot that was still live would have warned by now.
  game->StepSeconds(5);
  EXPECT_EQ(Count(Notifications::SideAttackerShooted), 0) << "a plain floor out of the pool never shoots";
  // Switched on for the floor's next use, its rhythm starts afresh, the earlier kill forgotten.
  spot->SetEnabled(true);
  EXPECT_TRUE(spot->AllowedShot());
  // With a delay of 2 the warnings fall at 1 and 3 seconds after the restart, so exactly one fits
  // into 2.5.
  game->StepSeconds(2.5f);
  EXPECT_EQ(Count(Notifications::SideAttackerShooted), 1);
}

TEST_F(SideAttackerTest, ASpotTakesItsMissileAndSignFromItsPoolAndNothingOnceThePoolIsGone) {
  for (const bool poolGone : {false, true}) {
    SCOPED_TRACE(poolGone ? "pool gone" : "pool alive");
    // The test holds the pool's shared pointer and hands the spot only a handle, so the reset
    // below takes the pool away from under the spot.
    auto pool = std::make_shared<Oakhollow::ObjectPool>("ObjectPool");
    pool->CreateObject(kMissilePath, 1);
    pool->CreateObject(kSignPath, 1);
    engine::GameObject* floor = Floor();
    // The spot is built by hand here rather than through the helper, because its pool and paths
    // must be in place before its first frame.
    auto* spot = floor->AddComponent<SideAttackerSpot>();
    spot->Pool = engine::Handle<Oakhollow::ObjectPool>(pool);
    spot->SideAttackerPrefabPath = kMissilePath;
    spot->SignalPrefabPath = kSignPath;
    spot->PopDelay = 2;
    if (poolGone) pool.reset();  // as when the level that owned it ends
    // The warning falls at 1 second and the shot at 2, so both the sign and the missile have been
    // asked for by 2.1.
    game->StepSeconds(2.1f);
    EXPECT_EQ(spot->Signal() != nullptr, !poolGone);
    EXPECT_EQ(ActiveMissiles(floor), poolGone ? 0 : 1);
    if (pool) {
      // The pool was filled with one missile and one sign. A count still at 2 means that the spot
      // used those and had no third object made.
      EXPECT_EQ(pool->MadeCount(), 2) << "both came from the pool";
    }
    engine::GameObject::Destroy(floor);
    game->Step();
  }
}

TEST_F(SideAttackerTest, AMissileCrossesTheScreenAndIsReportedOnceBeyondTheFarSide) {
  for (bool right : {true, false}) {
    SideAttacker* missile = Missile(right, 4);
    EXPECT_FLOAT_EQ(missile->transform().position().x, right ? -5.f : 5.f);
    // Reports from the first direction are still recorded during the second, so each pass compares
    // with its own starting count.
    const int before = Count(Notifications::NeedsToObjectPooling);
    float lastX = missile->transform().position().x;
    while (missile->gameObject().activeSelf()) {
      // Read before every step, so after the loop it holds the position one frame before the
      // missile was switched off. Flying right, that is at most 5 while the final position is
      // above 5; flying left, both signs are turned round.
      lastX = missile->transform().position().x;
      game->Step();
    }
    EXPECT_LE(right ? lastX : -lastX, 5.f) << "still on screen the frame before";
    EXPECT_GT(right ? missile->transform().position().x : -missile->transform().position().x, 5.f);
    std::vector<NotiParams> reports = Posted(Notifications::NeedsToObjectPooling);
    ASSERT_EQ(static_cast<int>(reports.size()), before + 1);
    EXPECT_EQ(reports.back()[0].AsObject().get(), &missile->gameObject());
  }
}

TEST_F(SideAttackerTest, KillsAStandingCharacterAndPassesOverACrouchingOne) {
  for (bool crouching : {false, true}) {
    SCOPED_TRACE(crouching ? "crouching" : "standing");
    // Without this the hit of the standing pass would still be counted in the crouching one.
    game.ClearEvents();
    engine::GameObject* floor = Floor();
    Player* player = Character(0);
    ASSERT_NE(player, nullptr);
    if (crouching) Crouch();
    SideAttacker* missile = Missile(true, 4);
    // From x -5 at 4 units a second the missile reaches the character after 1.25 seconds and the
    // far side after 2.5, so 3 seconds cover the whole crossing.
    game->StepSeconds(3);
    if (crouching) {
      EXPECT_EQ(Count(Notifications::DamagedBySideAttacker), 0);
      EXPECT_EQ(player->StateCode(), StateCodes::Player::ReadyToJump);
      EXPECT_FALSE(missile->gameObject().activeSelf()) << "flew on across the screen";
      game->Release();
    } else {
      // The missile posts the damage with itself as the value, and the character's death follows
      // as a notification of its own.
      std::vector<NotiParams> hits = Posted(Notifications::DamagedBySideAttacker);
      ASSERT_EQ(hits.size(), 1u) << "one hit, however long the contact";
      EXPECT_EQ(hits[0][0].AsObject().get(), &missile->gameObject());
      EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 1);
      EXPECT_EQ(player->StateCode(), StateCodes::Player::KilledByEnemy);
      EXPECT_EQ(player->DeathCause(), eDeathCause::Missile);
    }
    engine::GameObject::Destroy(&player->gameObject());
    engine::GameObject::Destroy(floor);
    engine::GameObject::Destroy(&missile->gameObject());
    game->Step();
  }
}

TEST_F(SideAttackerTest, ACrouchingCharacterIsHitTheMomentItStandsUpUnderTheMissile) {
  Floor();
  Player* player = Character(0);
  ASSERT_NE(player, nullptr);
  Crouch();
  // The slow speed keeps the missile over the character during the single frame that follows
  // standing up. It needs about 4.9 seconds to get from x -5 to -0.1, within the 6 allowed.
  SideAttacker* missile = Missile(true, 1);
  ASSERT_GE(StepUntil([&] { return missile->transform().position().x > -0.1f; }, 6), 0);
  EXPECT_EQ(Count(Notifications::DamagedBySideAttacker), 0) << "right over the crouching character";
  // The state is changed directly, so the character stands up on the spot without any input being
  // let go.
  player->ChangeState(StateCodes::Player::Idle);
  game->Step();
  EXPECT_EQ(Count(Notifications::DamagedBySideAttacker), 1);
}

TEST_F(SideAttackerTest, AnEscapeSwingKnocksTheMissileAwayAndItIsReportedOnce) {
  // One direction of approach, with the velocity the swing must give the missile and the side the
  // character must face afterwards.
  struct Case {
    const char* name;
    bool missileFliesRight;
    engine::Vec2 launch;
    bool facesRightAfter;
  };
  // The character at x 0; the missile comes from the left (flying right) or from the right.
  const Case cases[] = {
      {"from the left", true, {-15, 20}, false},
      {"from the right", false, {15, 20}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.ClearEvents();
    engine::GameObject* floor = Floor();
    Player* player = Character(0);
    ASSERT_NE(player, nullptr);
    // The escape and the way it is shown are set directly, so no skill has to be triggered first.
    player->ActivatedSkill = eSkillEffect::EscapeFromSideAttacker;
    player->SkillShow = eSkillShow::SwingTheBat;
    SideAttacker* missile = Missile(c.missileFliesRight, 4);
    ASSERT_GE(StepUntil([&] { return missile->KnockedAway(); }, 3), 0);
    EXPECT_EQ(Count(Notifications::DamagedBySideAttacker), 1);
    EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 0) << "the escape saved it";
    // The missile's own flight speed drops to zero; from here on the velocity of its body moves
    // it.
    EXPECT_FLOAT_EQ(missile->Velocity(), 0);
    auto* body = missile->GetComponent<engine::Rigidbody2D>();
    EXPECT_FLOAT_EQ(body->velocity().x, c.launch.x);
    EXPECT_FLOAT_EQ(body->velocity().y, c.launch.y);
    EXPECT_EQ(player->IsLookingToRight(), c.facesRightAfter);

    // Knocked back the way it came, it is reported a second after the swing, and only then.
    auto reportsOfMissile = [&] {
      // Only reports that name this missile count, as other objects can be posted for pooling too.
      int n = 0;
      for (const NotiParams& r : Posted(Notifications::NeedsToObjectPooling))
        n += r[0].AsObject().get() == &missile->gameObject();
      return n;
    };
    // At 15 units a second the missile is past the screen's edge after about a third of a second,
    // yet no report may come at 0.9. The one at 1 second must also stay the only one, although the
    // missile is far outside by then.
    game->StepSeconds(0.9f);
    EXPECT_EQ(reportsOfMissile(), 0);
    game->StepSeconds(0.2f);
    EXPECT_EQ(reportsOfMissile(), 1);
    game->StepSeconds(2);
    EXPECT_EQ(reportsOfMissile(), 1);

    // Taken out again, it starts still and straight.
    missile->gameObject().SetActive(true);
    // Initialize has to clear what the swing left on the body, or a reused missile would start off
    // with the old launch velocity.
    missile->Initialize(2, true);
    EXPECT_FLOAT_EQ(body->velocity().x, 0);
    EXPECT_FALSE(missile->KnockedAway());

    engine::GameObject::Destroy(&player->gameObject());
    engine::GameObject::Destroy(floor);
    engine::GameObject::Destroy(&missile->gameObject());
    game->Step();
  }
}

}  // namespace
