/*
 * Covers a shot's flight to a given target past whatever lies between, and a shot without a
 * sprite, which logs a message and does not move. The first test follows the results in order: the
 * stone breaks and is thrown upwards, the shot goes back to the pool, then the stone does.
 */
#include "services/bus/notifications.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "world/hazards/stone.h"
#include "level_fixture.h"
#include "world/skills/cowboy_shot.h"

namespace {

constexpr const char* kShotPath = "Prefabs/CowboyShot";

class CowboyShotTest : public LevelTest {};

TEST_F(CowboyShotTest, FliesThroughFloorsAndCoinsAndBreaksTheStoneWithoutAJumpReport) {
  // Two floors up the tower, a coin between them, and a stone on the upper floor.
  Spawn("Prefabs/Floor/Castle/Floor", {0, 0, 0});
  // The straight line from (0, -1.5) to (1.2, 2.8) is at x 0.75 when y is 1.2, so the shot passes
  // about 0.15 beside the coin's centre.
  engine::GameObject* coin = Spawn("Prefabs/Item/Coin", {0.6f, 1.2f, 0});
  Spawn("Prefabs/Floor/Castle/Floor", {0, 2, 0});
  Stone* stone = Spawn("Prefabs/LevelObjects/Castle/Stone", {1.2f, 2.8f, 0})->GetComponent<Stone>();
  game->StepSeconds(0.5f);  // the stone settles
  // Taken after settling, since the stone is spawned above its resting place and the throw is
  // measured from rest.
  const float stoneRestY = stone->transform().position().y;

  engine::GameObject* shotObject = Spawn(kShotPath, {0, -1.5f, 0});
  auto* shot = shotObject->GetComponent<CowboyShot>();
  shot->Shoot(&stone->gameObject(), 12, 25);
  EXPECT_FLOAT_EQ(shot->FlyAwayPower(), 25);
  game->StepSeconds(1);

  EXPECT_TRUE(stone->Broken());
  EXPECT_GT(stone->transform().position().y, stoneRestY + 3) << "flown away";
  EXPECT_TRUE(Posted(Notifications::StoneStrikedByJump).empty());
  EXPECT_TRUE(coin->activeSelf()) << "a coin is no target";
  EXPECT_TRUE(Posted(Notifications::ItemLooted).empty());
  EXPECT_EQ(TimesPlayed("Sounds/SFX/LevelObjects/StoneDestroy"), 1);

  auto pooling = Posted(Notifications::NeedsToObjectPooling);
  ASSERT_FALSE(pooling.empty());
  EXPECT_EQ(pooling[0][0].AsObject().get(), shotObject) << "the shot goes back to the pool";
  EXPECT_EQ(shot->ShootVelocity(), engine::Vec3::Zero());
  game->StepSeconds(0.5f);
  EXPECT_EQ(Posted(Notifications::NeedsToObjectPooling).size(), 2u) << "then the stone, once";
}

TEST_F(CowboyShotTest, AShotWithoutASpriteStaysWhereItIs) {
  engine::GameObject* bare = engine::GameObject::Create("BareShot");
  auto* shot = bare->AddComponent<CowboyShot>();
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->transform().SetPosition({0, 5, 0});
  shot->Shoot(target, 10, 40);
  game->StepSeconds(0.5f);
  EXPECT_EQ(bare->transform().position(), engine::Vec3::Zero());
  // The message may stand anywhere in the log, but it has to match a whole line.
  bool logged = false;
  for (const auto& line : game->log().lines()) logged |= line.message == "[Projectile]sprite not found";
  EXPECT_TRUE(logged);
}

}  // namespace
