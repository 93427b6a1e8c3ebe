// The development scene as a player meets it: everything a run has is there, a straight climb from the
// start is safe, the objects are reachable to either side, the camera follows, the river waits, and the
// back key starts the scene afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "world/camera/spring_camera.h"
#include "services/bus/notifications.h"
#include "engine/app/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"
#include "foundation/fsm/state_codes.h"
#include "world/hazards/poison_gas.h"
#include "world/hazards/poison_river.h"
#include "world/hazards/side_attacker_spot.h"
#include "world/hazards/toxic_mon.h"
#include "world/items/coin_pocket.h"
#include "world/items/item.h"
#include "world/floors/moving_floor.h"
#include "world/hazards/stone.h"
#include "world/player/player.h"
#include "tooling/dev/dev_scene.h"
#include "tooling/dev/test_scene_director.h"
#include "support/game_harness.h"

namespace {

// The middle of the 720 x 1280 canvas, where the gestures below begin. Swipe ends are offsets from
// it, and y grows upward, so {0, -200} is a swipe down.
const engine::Vec2 kCentre{360, 640};

// Loads a new development scene for each test and borrows its director and player. The two
// pointers belong to the loaded scene, so a test that restarts it has to look them up again.
class DevSceneTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps gtest from running the test body, which is why the tests use
  // director and player without null checks.
  void SetUp() override {
    game->LoadScene(kDevSceneName);
    game->Step();
    director = dynamic_cast<TestSceneDirector*>(SceneDirector::TryInstance());
    ASSERT_NE(director, nullptr);
    player = director->LinkedPlayer();
    ASSERT_NE(player, nullptr);
  }

  // Counts live objects by dynamic_cast over the engine's behaviours, so subclasses of T count
  // too. Destroyed objects still in the list are skipped before accept sees them.
  template <class T>
  int CountOf(const std::function<bool(T&)>& accept = [](T&) { return true; }) const {
    int n = 0;
    for (engine::Behaviour* b : engine::Engine::Get().behaviours())
      if (auto* t = dynamic_cast<T*>(b); t && !t->isDestroyed() && accept(*t)) ++n;
    return n;
  }

  bool Standing() const { return player->StateCode() == StateCodes::Player::Idle; }

  // Steps frames until the character is Idle or the time is up, then 0.1 s more. Running out of
  // time is not reported, so a caller that depends on the landing asserts Standing() itself. If
  // the character is Idle on entry, only the closing 0.1 s pass.
  void StepUntilStanding(float seconds = 2.f) {
    for (float t = 0; t < seconds && !Standing(); t += game->frameSeconds()) game->Step();
    game->StepSeconds(0.1f);
  }

  int Count(int32_t code) const { return game.Count(code); }

  // Later events overwrite earlier ones, so the newest landing wins; with no landing recorded the
  // answer is 0.
  float LastLanding() const {
    float height = 0;
    for (const PostedEvent& e : game.events())
      if (e.code == Notifications::PlayerLandedOnFloor) height = e.parameters[0].AsFloat();
    return height;
  }

  GameHarness game;
  TestSceneDirector* director = nullptr;
  Player* player = nullptr;
};

}  // namespace

TEST_F(DevSceneTest, HoldsOneOfEverythingARunMeets) {
  EXPECT_EQ(director->Type(), eDirectorType::Test);
  EXPECT_EQ(player->CharacterType, eCharacterType::Pelko);
  EXPECT_EQ(Count(Notifications::TestStart), 1);
  EXPECT_NE(director->EffectPool(), nullptr) << "the character's dust needs the effect pool";

  EXPECT_EQ(CountOf<Stone>(), 1);
  EXPECT_EQ(CountOf<PoisonGas>(), 1);
  EXPECT_EQ(CountOf<SideAttackerSpot>(), 1);
  EXPECT_EQ(CountOf<ToxicMon>(), 1);
  EXPECT_EQ(CountOf<MovingFloor>(), 1);
  EXPECT_EQ(CountOf<CoinPocket>(), 1);
  // A lower bound, unlike the exact counts around it, so further coins do not break the test.
  EXPECT_GE(CountOf<Item>([](Item& i) { return i.ItemType == eItemType::Coin; }), 4);
  EXPECT_EQ(CountOf<PoisonRiver>(), 1);
  ASSERT_EQ(CountOf<SpringCamera>(), 1);
  EXPECT_EQ(CountOf<Player>(), 1);
}

TEST_F(DevSceneTest, FiveStraightClimbsFromTheStartMeetNothing) {
  // Drops what was recorded while the scene started, so the counts at the end cover the climb
  // alone.
  game.ClearEvents();
  for (int floor = 2; floor <= 6; ++floor) {
    game->Tap(kCentre);
    StepUntilStanding();
    ASSERT_TRUE(Standing()) << "climbing to " << floor;
    // Floors lie 2 units apart from the ground floor at -4: floor 2 is at -2 and floor 6 at 6. The
    // character's position sits IntervalFromFloor above that.
    EXPECT_NEAR(LastLanding(), -4.f + 2.f * (floor - 1) + player->IntervalFromFloor, 0.01f) << floor;
    EXPECT_NEAR(player->transform().position().x, 0, 0.05f) << floor;
  }
  // Give the hazards time to act around the character before judging.
  game->StepSeconds(3.f);
  EXPECT_FALSE(player->IsDead());
  for (int32_t code : {Notifications::PlayerKilledByPoison, Notifications::PlayerKilledBySideAttacker,
                       Notifications::DamagedByPoisonGas, Notifications::DamagedBySideAttacker,
                       Notifications::StoneStrikedByJump, Notifications::ItemLooted})
    EXPECT_EQ(Count(code), 0) << "event " << code << " on a straight climb";
}

TEST_F(DevSceneTest, AHopToTheSideReachesTheObjects) {
  // The ground floor's coins hang to the right; the vent on 3F blows from the left wall.
  game->Swipe(kCentre, kCentre + engine::Vec2{200, 0});
  StepUntilStanding();
  EXPECT_GE(Count(Notifications::ItemLooted), 1) << "a hop right sweeps the coins of the ground floor";
}

TEST_F(DevSceneTest, TheCameraFollowsTheClimbAndTheRiverStaysBelow) {
  engine::Camera* camera = director->LinkedMainCamera.get();
  ASSERT_NE(camera, nullptr);
  // The lambda is called on the spot and gives the first river found, or null, which the ASSERT
  // below catches.
  auto* river = [&]() -> PoisonRiver* {
    for (engine::Behaviour* b : engine::Engine::Get().behaviours())
      if (auto* r = dynamic_cast<PoisonRiver*>(b)) return r;
    return nullptr;
  }();
  ASSERT_NE(river, nullptr);
  const float riverY = river->transform().position().y;
  const float cameraY = camera->transform().position().y;
  for (int i = 0; i < 3; ++i) {
    game->Tap(kCentre);
    StepUntilStanding();
  }
  game->StepSeconds(1.f);
  // The extra second lets the camera catch up; three floors of 2 units make a rise of 6, give or
  // take 0.3.
  EXPECT_NEAR(camera->transform().position().y - cameraY, 3 * 2.f, 0.3f) << "three floors up, the view too";
  game->StepSeconds(20.f);
  EXPECT_FLOAT_EQ(river->transform().position().y, riverY) << "a dev session is never ended by the river";
  // More than one floor height under the ground floor, so below -6.
  EXPECT_LT(riverY, -4.f - 2.f);
}

TEST_F(DevSceneTest, ADownSwipeOnTheLowestFloorStaysThere) {
  game.ClearEvents();
  game->Swipe(kCentre, kCentre + engine::Vec2{0, -200});
  // A fixed wait, because StepUntilStanding would stop at the first Idle frame and could miss a
  // later fall.
  game->StepSeconds(2.f);
  EXPECT_TRUE(Standing());
  EXPECT_NEAR(player->transform().position().y, -4.f + player->IntervalFromFloor, 0.01f) << "still on the ground floor";
  EXPECT_FALSE(player->IsDead()) << "not down in the river";
}

TEST_F(DevSceneTest, TheBackKeyStartsTheSceneAfresh) {
  game->Swipe(kCentre, kCentre + engine::Vec2{-200, 0});
  StepUntilStanding();
  // The character must have left the middle first, or finding it at x = 0 after the restart would
  // prove nothing.
  ASSERT_LT(player->transform().position().x, -1.f);
  game->Back();
  game->Step();
  // Looked up again, since the fixture's pointers refer to the scene from before the back key.
  auto* fresh = dynamic_cast<TestSceneDirector*>(SceneDirector::TryInstance());
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh->LinkedPlayer(), nullptr);
  EXPECT_NEAR(fresh->LinkedPlayer()->transform().position().x, 0, 0.01f);
  // The harness keeps its events across the restart: one start from SetUp, one from the back key.
  EXPECT_EQ(Count(Notifications::TestStart), 2);
}

// Uses its own harness instead of the fixture, as each pass loads a different scene, named by the
// base name, a slash and the character's enum name.
TEST(DevScenes, EveryCharacterHasATowerToTryItsSkill) {
  GameHarness game;
  for (int i = 0; i < kCharacterTypeCount; ++i) {
    const auto type = static_cast<eCharacterType>(i);
    game->LoadScene(std::string(kDevSceneName) + "/" + Oakhollow::EnumName(type));
    game->Step();
    auto* director = dynamic_cast<TestSceneDirector*>(SceneDirector::TryInstance());
    ASSERT_NE(director, nullptr) << i;
    ASSERT_NE(director->LinkedPlayer(), nullptr) << i;
    EXPECT_EQ(director->LinkedPlayer()->CharacterType, type);
  }
}
