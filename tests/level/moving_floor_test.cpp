#include <cmath>

#include "services/bus/notifications.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/fsm/state_codes.h"
#include "world/hazards/toxic_mon.h"
#include "world/floors/moving_floor.h"
#include "level_fixture.h"
#include "world/player/player.h"
#include "world/player/player_prefab.h"
#include "play/directors/scene_director.h"

namespace {

using Direction = MovingFloor::eDirection;

float FloorY(int floor) { return -4.f + 2.f * static_cast<float>(floor - 1); }

class MovingFloorTest : public LevelTest {
 protected:
  // A small floor with a moving floor added, as the level adds one; its first frame has run.
  MovingFloor* Place(int floor, Direction direction, float velocity, float scaleX = 0.8f) {
    engine::GameObject* object = Spawn("Prefabs/Floor/Castle/SmallFloor", {0, FloorY(floor), 0});
    object->SetTag("MovingFloor");
    auto* moving = object->AddComponent<MovingFloor>();
    moving->Direction = direction;
    moving->Velocity = velocity;
    moving->ScaleX = scaleX;
    game->Step();
    return moving;
  }
  // Puts the floor at x between steps, as if it had started there.
  void StartAt(MovingFloor* floor, float x) {
    floor->transform().SetPosition({x, floor->transform().position().y, 0});
    game->Step();
  }
  float X(engine::Component* c) const { return c->transform().position().x; }

  Player* SpawnPlayer(engine::Vec3 at) {
    engine::GameObject* object = engine::Prefabs::Instantiate(kPlayerPrefabPath);
    object->transform().SetPosition(at);
    Player* player = object->GetComponent<Player>();
    game->Step();
    return player;
  }
};

TEST_F(MovingFloorTest, AZigzagFloorTurnsExactlyAtTheEndOfItsRange) {
  game->SetFrameSeconds(0.02f);  // one physics step a frame, so every step is seen
  MovingFloor* floor = Place(2, Direction::Right, 2);
  EXPECT_FLOAT_EQ(floor->transform().localScale().x, 0.8f);
  StartAt(floor, 0);
  const float start = X(floor);
  game->StepSeconds(1.15f - (X(floor) - 0) / 2 - 0.1f);
  EXPECT_LT(X(floor), 2.3f);
  float highest = X(floor);
  for (int i = 0; i < 10; ++i) {
    game->Step();
    highest = std::max(highest, X(floor));
  }
  EXPECT_NEAR(highest, 2.3f, 1e-4) << "never past the end";
  EXPECT_LT(X(floor), highest) << "on its way back";
  EXPECT_GE(start, 0.f);
  // Back and forth for good, never leaving the range.
  for (int i = 0; i < 300; ++i) {
    game->Step();
    ASSERT_LE(std::fabs(X(floor)), 2.3f + 1e-4f);
  }
}

TEST_F(MovingFloorTest, AOneWayFloorLeavesTheScreenWholeAndComesBackOnTheOtherSide) {
  // A 1.32-wide small floor scaled to 1.3 units travels 2.3 + 1.3 each way.
  MovingFloor* floor = Place(2, Direction::Oneway, 3, 1.3f / 1.32f);
  EXPECT_NEAR(floor->MaxPositionX(), 3.6f, 1e-3);
  const bool right = floor->Direction == Direction::OnlyRight;
  ASSERT_TRUE(right || floor->Direction == Direction::OnlyLeft);
  float previous = X(floor);
  bool wrapped = false;
  // A frame takes one or two 0.02 s steps at 3 units a second: the wrap lands within 0.12 of each edge.
  const float frameReach = 2 * 0.02f * 3 + 0.005f;
  for (int i = 0; i < 200 && !wrapped; ++i) {
    game->Step();
    const float x = X(floor);
    if (right ? x < previous : x > previous) {
      EXPECT_NEAR(previous, right ? 3.6f : -3.6f, frameReach) << "wraps only at the far edge";
      EXPECT_NEAR(x, right ? -3.6f : 3.6f, frameReach);
      wrapped = true;
    }
    previous = x;
  }
  EXPECT_TRUE(wrapped);
}

TEST_F(MovingFloorTest, AOneWayFloorWithoutASpriteSaysSoAndKeepsItsRange) {
  engine::GameObject* object = Spawn("Prefabs/Floor/Castle/SmallFloor", {0, 2, 0});
  engine::Component::Destroy(object->GetComponentInChildren<engine::SpriteRenderer>());
  game->Step();
  auto* moving = object->AddComponent<MovingFloor>();
  moving->Direction = Direction::Oneway;
  game->Step();
  EXPECT_TRUE(game->log().Contains(engine::LogLevel::Warning, "[MovingFloor]not found sprite"));
  EXPECT_FLOAT_EQ(moving->MaxPositionX(), 2.3f);
}

TEST_F(MovingFloorTest, TheSlowDownSkillReachesFloorsWithinTenUnitsAndEachCastCounts) {
  MovingFloor* near = Place(2, Direction::Zigzag, 2);
  MovingFloor* far = Place(8, Direction::Zigzag, 2);  // 12 above the caster
  engine::GameObject* caster = engine::GameObject::Create("Caster");
  caster->transform().SetPosition({0, FloorY(2) - 2, 0});
  for (int cast = 0; cast < 2; ++cast)
    SceneDirector::Notification().Send(Notifications::SlowMovingFloorsBySkill, {caster, 0.5f});
  EXPECT_FLOAT_EQ(near->Velocity, 0.5f);
  EXPECT_FLOAT_EQ(far->Velocity, 2.f);
  MovingFloor* later = Place(3, Direction::Zigzag, 2);
  EXPECT_FLOAT_EQ(later->Velocity, 2.f) << "floors placed afterwards run at full speed";
}

TEST_F(MovingFloorTest, BackInThePoolItIsAPlainSmallFloorAgainAndRidesAgainWhenSwitchedOn) {
  MovingFloor* floor = Place(2, Direction::Zigzag, 1);
  engine::GameObject* object = &floor->gameObject();
  auto* body = object->GetComponent<engine::Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  object->SetActive(false);
  game->Step();
  // Switched off rather than removed, so the floor's next ride makes nothing new.
  EXPECT_FALSE(floor->enabled());
  EXPECT_FALSE(body->enabled()) << "static again, like any small floor";
  EXPECT_EQ(object->transform().localScale(), engine::Vec3(1, 1, 1));
  SceneDirector::Notification().Send(Notifications::SlowMovingFloorsBySkill, {object, 0.5f});  // nobody listens
  EXPECT_FLOAT_EQ(floor->Velocity, 1.f);

  // Out of the pool as a plain small floor, it stays where it is put.
  object->SetActive(true);
  game->Step();
  EXPECT_FALSE(body->inWorld());
  const float x = X(floor);
  game->StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(X(floor), x);

  // Given a ride again, it takes its width and body back and moves at its speed from a new start.
  floor->ScaleX = 0.6f;
  floor->SetEnabled(true);
  game->Step();
  EXPECT_TRUE(body->inWorld());
  EXPECT_EQ(object->transform().localScale(), engine::Vec3(0.6f, 1, 1));
  const float start = X(floor);
  game->StepSeconds(0.5f);
  EXPECT_NEAR(std::fabs(X(floor) - start), 0.5f, 0.1f);
}

TEST_F(MovingFloorTest, CarriesAStandingCharacterButNotAJumpingOne) {
  Spawn("Prefabs/Floor/Castle/Floor", {0, FloorY(1), 0});
  MovingFloor* floor = Place(2, Direction::Right, 1);
  StartAt(floor, -1.5f);
  Player* player = SpawnPlayer({-1.5f, FloorY(2) + 0.346f, 0});
  game->StepSeconds(0.3f);
  ASSERT_EQ(player->StateCode(), StateCodes::Player::Idle);
  ASSERT_EQ(floor->PlayerUpperSelf(), player);
  const float offset = X(player) - X(floor);
  game->StepSeconds(1);
  EXPECT_NEAR(X(player) - X(floor), offset, 0.02f) << "rides without slipping";
  EXPECT_GT(X(floor), -0.8f);

  // Up through the floor above and back: the floor goes on without it.
  SceneDirector::Notification().Send(Notifications::ScreenTouchDown);
  SceneDirector::Notification().Send(Notifications::ScreenTouchUp);
  game->Step();
  ASSERT_EQ(player->StateCode(), StateCodes::Player::Jump);
  const float takeOffX = X(player);
  game->StepSeconds(0.3f);
  EXPECT_NEAR(X(player), takeOffX, 0.02f);
}

TEST_F(MovingFloorTest, AFloorSlidingAwayFromUnderACharacterLetsItFall) {
  Spawn("Prefabs/Floor/Castle/Floor", {0, FloorY(1), 0});
  MovingFloor* floor = Place(2, Direction::Oneway, 2);
  floor->Direction = Direction::OnlyRight;
  StartAt(floor, 2.5f);
  Player* player = SpawnPlayer({2.5f, FloorY(2) + 0.346f, 0});
  game->StepSeconds(0.2f);
  ASSERT_EQ(floor->PlayerUpperSelf(), player);
  // It rides to the side wall, where it is held while its floor goes on and wraps away.
  bool fell = false;
  for (int i = 0; i < 120 && !fell; ++i) {
    game->Step();
    fell = player->StateCode() == StateCodes::Player::Falling;
  }
  EXPECT_TRUE(fell);
  game->StepSeconds(1.5f);
  EXPECT_NEAR(player->transform().position().y, FloorY(1) + 0.346f, 0.05f) << "lands on the floor below";
  EXPECT_EQ(floor->PlayerUpperSelf(), nullptr);
}

TEST_F(MovingFloorTest, CarriesItsMonstersUnlessTheyAreDroppingAndKnowsEachOnlyOnce) {
  MovingFloor* floor = Place(2, Direction::Right, 1);
  StartAt(floor, -1);
  engine::GameObject* monObject = Spawn("Prefabs/LevelObjects/ToxicMonObject", {-1, FloorY(2) + 1.1f, 0});
  auto* mon = monObject->GetComponent<ToxicMon>();
  mon->SetEnabled(false);  // rides without jittering or dropping on its own
  floor->RegisterToxicMon(mon);
  floor->RegisterToxicMon(mon);
  EXPECT_EQ(floor->ToxicMonCount(), 1u);
  const float before = X(mon);
  game->StepSeconds(0.5f);
  EXPECT_NEAR(X(mon) - before, 0.5f, 0.03f);

  mon->ProcessingToDown = true;
  const float dropping = X(mon);
  game->StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(X(mon), dropping);
  floor->UnregisterToxicMon(mon);
  EXPECT_EQ(floor->ToxicMonCount(), 0u);
}

}  // namespace
