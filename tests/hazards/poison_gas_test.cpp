#include <gtest/gtest.h>

#include <limits>

#include "services/bus/notifications.h"
#include "engine/anim/particle_system.h"
#include "engine/physics/collider2d.h"
#include "foundation/fsm/state_codes.h"
#include "world/hazards/poison_gas.h"
#include "hazards/hazard_fixture.h"

namespace {

// The short vent's blast at scale 1: a 2.0 x 0.8 box reaching from the wall into the floor.
constexpr float kBlastLength = 2.0f;
constexpr float kVentX = -3.6f;
constexpr float kVentY = kGroundY + 0.4f;

class PoisonGasTest : public HazardTest {
 protected:
  PoisonGas* Vent(engine::Vec3 at = {kVentX, kVentY, 0}) { return Spawn<PoisonGas>(kShortVentPath, at); }
  // Hits by a vent; the poison death posts the code again on its own, without a vent.
  std::vector<NotiParams> VentHits() const {
    std::vector<NotiParams> hits;
    for (const NotiParams& p : Posted(Notifications::DamagedByPoisonGas))
      if (!p.empty()) hits.push_back(p);
    return hits;
  }
};

TEST_F(PoisonGasTest, IdlesThenBlowsAndTheBlastReachesAcrossALittleLater) {
  PoisonGas* vent = Vent();
  ASSERT_NE(vent, nullptr);
  engine::BoxCollider2D* box = vent->Collider();
  ASSERT_NE(box, nullptr);
  // The development scene sizes a vent itself.
  EXPECT_FLOAT_EQ(box->size().x, Vectors::PoisonGas::SizeOnDeactivate.x);

  // Period 2: idle for 2 s, blowing for 2 s; the blast box grows 0.3 s into the blowing phase.
  struct Sample {
    float at;
    bool blowing;
    float boxWidth;
    int activations;
  };
  const Sample samples[] = {
      {1.0f, false, 0.8f, 0},         {2.1f, true, 0.8f, 1},  {2.25f, true, 0.8f, 1},
      {2.35f, true, kBlastLength, 1}, {3.9f, true, kBlastLength, 1}, {4.1f, false, 0.8f, 1},
      {6.1f, true, 0.8f, 2},          {6.4f, true, kBlastLength, 2},
  };
  float t = 0;
  for (const Sample& s : samples) {
    t += static_cast<float>(game->StepSeconds(s.at - t)) * game->frameSeconds();
    EXPECT_EQ(vent->Activated(), s.blowing) << "at " << s.at;
    EXPECT_FLOAT_EQ(box->size().x, s.boxWidth) << "at " << s.at;
    EXPECT_EQ(Count(Notifications::PoisonGasActivated), s.activations) << "at " << s.at;
  }
  std::vector<NotiParams> activated = Posted(Notifications::PoisonGasActivated);
  ASSERT_FALSE(activated.empty());
  EXPECT_FLOAT_EQ(activated[0][0].AsVector().x, kVentX);
  EXPECT_FLOAT_EQ(activated[0][0].AsVector().y, kVentY);
}

TEST_F(PoisonGasTest, ScaleStretchesTheBlastAndAFlippedVentBlowsBackAcross) {
  struct Case {
    float scale;
    bool right;
    float width;
    float offsetX;  // of the blast box; the template's is half the length
  };
  const Case cases[] = {
      {1.0f, false, 2.0f, 1.0f},
      {1.5f, false, 3.0f, 1.25f},
      {1.5f, true, 3.0f, -1.25f},
      {2.0f, true, 4.0f, -1.5f},
  };
  for (const Case& c : cases) {
    PoisonGas* vent = Vent({-3.f, kVentY + 10, 0});
    ASSERT_NE(vent, nullptr);
    vent->SetScale(c.scale);
    // A second sizing starts again from the template's box.
    vent->SetScale(c.scale);
    vent->FlipToRight(c.right);
    EXPECT_FLOAT_EQ(vent->transform().position().x, c.right ? 3.f : -3.f);
    EXPECT_FLOAT_EQ(vent->Collider()->offset().x, c.right ? -0.5f : 0.5f) << "idle box sits at the vent";
    vent->Activate();
    game->StepSeconds(0.35f);
    EXPECT_FLOAT_EQ(vent->Collider()->size().x, c.width) << c.scale;
    EXPECT_FLOAT_EQ(vent->Collider()->offset().x, c.offsetX) << c.scale << (c.right ? " right" : " left");
    engine::ParticleSystem* gas = vent->gameObject().GetComponentInChildren<engine::ParticleSystem>();
    EXPECT_FLOAT_EQ(gas->velocityOverLifetimeXMultiplier, c.scale * 4);
    engine::GameObject::Destroy(&vent->gameObject());
  }
}

TEST_F(PoisonGasTest, HitsAStandingCharacterOnce) {
  Floor();
  Player* player = Character(kVentX + 0.5f);
  ASSERT_NE(player, nullptr);
  PoisonGas* vent = Vent();
  game->StepSeconds(0.2f);
  std::vector<NotiParams> hits = VentHits();
  ASSERT_EQ(hits.size(), 1u) << "the idle puff hurts too";
  EXPECT_EQ(hits[0][0].AsObject().get(), &vent->gameObject());
  EXPECT_TRUE(vent->DamagedToPlayer());
  EXPECT_FALSE(vent->Collider()->enabled());
  // Without an escape the character dies of it.
  EXPECT_EQ(player->StateCode(), StateCodes::Player::KilledByPoison);
  EXPECT_EQ(player->DeathCause(), eDeathCause::Gas);
  game->StepSeconds(4.5f);
  EXPECT_EQ(VentHits().size(), 1u);
}

TEST_F(PoisonGasTest, ACrouchingCharacterStaysUnhurtUntilItStandsUpInTheBlast) {
  Floor();
  Player* player = Character(kVentX + 1.6f);
  ASSERT_NE(player, nullptr);
  Crouch();
  ASSERT_EQ(player->StateCode(), StateCodes::Player::ReadyToJump);
  PoisonGas* vent = Vent();
  // A whole cycle: the idle puff does not reach it, the blast does.
  game->StepSeconds(4.5f);
  EXPECT_TRUE(VentHits().empty());
  EXPECT_EQ(player->StateCode(), StateCodes::Player::ReadyToJump);
  game->StepSeconds(vent->ActivatePeriodSeconds - 0.5f + 0.4f);  // well into the next blast
  ASSERT_TRUE(vent->Activated());
  EXPECT_TRUE(VentHits().empty());

  player->ChangeState(StateCodes::Player::Idle);
  game->Step(2);
  EXPECT_EQ(VentHits().size(), 1u) << "the contact goes on, so standing up is a hit";
}

}  // namespace
