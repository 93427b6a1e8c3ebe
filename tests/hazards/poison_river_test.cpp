/*
 * Drives a PoisonRiver with posted notifications and stepped game time, then checks its height,
 * its speed, its log lines and what it reports. A start notification sets the river rising and an
 * end notification halts it. While it rises, its speed depends on how far above it the character
 * is. The river learns which body to follow from ReadyToPlayer or Resurrected, so tests about
 * distance post one of these before reading the speed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "services/bus/notifications.h"
#include "foundation/fsm/state_codes.h"
#include "data/gamedata/skill_types.h"
#include "hazards/hazard_fixture.h"
#include "world/hazards/poison_river.h"
#include "play/directors/game_scene_director.h"

namespace {

class PoisonRiverTest : public HazardTest {
 protected:
  PoisonRiver* River(float y) { return Spawn<PoisonRiver>(PoisonRiver::PrefabPath, {0, y, 0}); }
  float RiverY(PoisonRiver* river) { return river->transform().position().y; }
};

TEST_F(PoisonRiverTest, RisesOnlyBetweenTheStartAndAnEnd) {
  PoisonRiver* river = River(-20);
  // Without a character the river keeps its slow speed.
  struct Step {
    int32_t code;
    bool rising;
  };
  // The rows run in order on one river, so each starts from the state the row before left behind.
  // Every halt but the last is followed by a start, which shows that no ending is final by itself.
  const Step steps[] = {
      {Notifications::Unknown, false},
      {Notifications::GameStart, true},
      {Notifications::PlayerKilledBySideAttacker, false},
      {Notifications::TutorialFinished, true},
      {Notifications::PlayerKilledByPoison, false},
      {Notifications::GameStart, true},
      {Notifications::GameOver, false},
      {Notifications::GameStart, true},
      {Notifications::ArrivedStageEnd, false},
  };
  for (const Step& s : steps) {
    // Unknown means that nothing is posted: the first row looks at a river that has not been
    // started yet.
    if (s.code != Notifications::Unknown) Post(s.code);
    const float before = RiverY(river);
    game->StepSeconds(1);
    EXPECT_EQ(river->PlayingGame(), s.rising) << s.code;
    // The slow speed is 1 unit a second, so a rising second adds 1 and a halted one adds 0.
    EXPECT_NEAR(RiverY(river) - before, s.rising ? 1.f : 0.f, 0.05f) << s.code;
  }
}

TEST_F(PoisonRiverTest, HurriesWhileTheCharacterIsFarAndSaysSoOncePerSwitch) {
  Floor();
  Player* player = Character(0);
  ASSERT_NE(player, nullptr);
  // A gap of 14 is beyond the limit of 10. One second at 2 units a second leaves about 12, so the
  // river stays fast for the whole first measurement, and the next second brings it to the limit.
  PoisonRiver* river = River(kStandY - 14);
  Post(Notifications::ReadyToPlayer, {&player->gameObject()});
  Post(Notifications::GameStart);

  float before = RiverY(river);
  game->StepSeconds(1);
  EXPECT_FLOAT_EQ(river->UpVelocity(), river->MaxVelocity);
  EXPECT_NEAR(RiverY(river) - before, 2.f, 0.1f) << "more than 10 below: 2 a second";
  EXPECT_EQ(LogLines("[PoisonRiver]FAST"), 1);

  // It closes in to within 10 units and slows down.
  StepUntil([&] { return player->transform().position().y - RiverY(river) <= 10; }, 3);
  // One more frame lets the river react to the smaller gap before its slow climb is measured.
  game->Step();
  before = RiverY(river);
  game->StepSeconds(1);
  EXPECT_FLOAT_EQ(river->UpVelocity(), river->Velocity);
  EXPECT_NEAR(RiverY(river) - before, 1.f, 0.1f);
  EXPECT_EQ(LogLines("[PoisonRiver]FAST"), 1);
  EXPECT_EQ(LogLines("[PoisonRiver]SLOW"), 1);

  // The character far away again: fast again, one more line.
  player->transform().SetPosition({0, RiverY(river) + 30, 0});
  game->Step(3);
  EXPECT_FLOAT_EQ(river->UpVelocity(), river->MaxVelocity);
  // The counts are running totals for the test: two switches to fast by now, and still one to
  // slow.
  EXPECT_EQ(LogLines("[PoisonRiver]FAST"), 2);
  EXPECT_EQ(LogLines("[PoisonRiver]SLOW"), 1);
}

TEST_F(PoisonRiverTest, SwallowsTheFloorAndKillsTheCharacterForGood) {
  engine::GameObject* floor = Floor();
  Player* player = Character(0);
  ASSERT_NE(player, nullptr);
  // Even a character that would come back to life does not come back out of the river.
  player->SkillToActivate = eSkillEffect::Resurrection;
  // At about 1 unit a second, the 1.5 units up to the floor fit well within the 5 seconds allowed
  // below.
  PoisonRiver* river = River(kGroundY - 1.5f);
  Post(Notifications::ReadyToPlayer, {&player->gameObject()});
  Post(Notifications::GameStart);

  ASSERT_GE(StepUntil([&] { return Count(Notifications::PlayerKilledByPoison) > 0; }, 5), 0);
  EXPECT_EQ(player->SkillToActivate, eSkillEffect::None);
  EXPECT_FALSE(river->PlayingGame());
  EXPECT_EQ(player->StateCode(), StateCodes::Player::KilledByPoison);
  bool floorReported = false;
  EXPECT_EQ(player->DeathCause(), eDeathCause::River);
  // Other objects may be reported as well, so the floor is looked for among all the posts.
  for (const NotiParams& p : Posted(Notifications::NeedsToObjectPooling)) floorReported |= p[0].AsObject().get() == floor;
  EXPECT_TRUE(floorReported);
  for (const NotiParams& p : Posted(Notifications::NeedsToObjectPooling))
    EXPECT_NE(p[0].AsObject().get(), &player->gameObject()) << "the character is not pooled";

  // Still: nothing more is killed or rises.
  const float y = RiverY(river);
  // A river still rising would gain about 2 units in this time.
  game->StepSeconds(2);
  EXPECT_EQ(Count(Notifications::PlayerKilledByPoison), 1);
  EXPECT_FLOAT_EQ(RiverY(river), y);
}

TEST_F(PoisonRiverTest, ResumesTwoSecondsAfterARevivalFollowingTheNewBody) {
  Floor(40);
  Floor(kGroundY);
  // The first body stands on the floor at 40, about 50 above the river, and the second on the
  // ground floor. The speed therefore tells which of them the river is following.
  Player* first = Character(0, 40 + 0.346f);
  Player* second = Character(0);
  PoisonRiver* river = River(-10);
  Post(Notifications::ReadyToPlayer, {&first->gameObject()});
  Post(Notifications::GameStart);
  game->Step(2);
  EXPECT_FLOAT_EQ(river->UpVelocity(), river->MaxVelocity) << "the first body is far above";
  Post(Notifications::GameOver);
  Post(Notifications::Resurrected, {&second->gameObject()});
  // The two waits bracket the delay of 2 seconds: 1.9 is still short of it, and 1.9 + 0.2 = 2.1 is
  // past it.
  game->StepSeconds(1.9f);
  EXPECT_FALSE(river->PlayingGame());
  game->StepSeconds(0.2f);
  EXPECT_TRUE(river->PlayingGame());
  game->Step(2);
  EXPECT_FLOAT_EQ(river->UpVelocity(), river->Velocity) << "the new body stands within reach";
}

TEST_F(PoisonRiverTest, OnTheHundredFloorCourseItStopsBelowTheLastFloor) {
  // Gives the test a way to set the director's mode, which is otherwise out of its reach.
  struct CourseDirector : GameSceneDirector {
    void SetMode(eGameMode mode) { _gameMode = mode; }
  };
  // The fixture's own director has to go first, so that the river finds the one made here.
  engine::GameObject::Destroy(&director->gameObject());
  game->Step();
  for (eGameMode mode : {eGameMode::To100F, eGameMode::Infinite}) {
    // Created inactive so that the mode is already set when the director wakes.
    engine::GameObject* root = engine::GameObject::Create("CourseDirector", nullptr, false);
    auto* course = root->AddComponent<CourseDirector>();
    course->SetMode(mode);
    root->SetActive(true);
    // Three seconds at 1 unit a second would carry the river from 189 to about 192. With the limit
    // it stops just past 190, and without one it gets beyond 191.9.
    PoisonRiver* river = River(189.f);
    game->Step();
    if (mode == eGameMode::To100F) {
      EXPECT_FLOAT_EQ(river->LimitToUpsending(), 190.f);
    } else {
      EXPECT_EQ(river->LimitToUpsending(), std::numeric_limits<float>::max());
    }
    Post(Notifications::GameStart);
    game->StepSeconds(3);
    if (mode == eGameMode::To100F) {
      // It stops on the first frame above the limit.
      EXPECT_GT(RiverY(river), 190.f);
      EXPECT_LT(RiverY(river), 190.1f);
    } else {
      EXPECT_GT(RiverY(river), 191.9f);
    }
    engine::GameObject::Destroy(&river->gameObject());
    engine::GameObject::Destroy(root);
    game->Step();
  }
}

}  // namespace
