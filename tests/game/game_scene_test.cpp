// A whole run on the play scene as a player meets it: the ready screen, the first touch, landings into the
// floor counter and new floors, coins, a death, the record on disk, the next run.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/bus/notifications.h"
#include "engine/app/random.h"
#include "engine/render/sprite_renderer.h"
#include "foundation/fsm/state_codes.h"
#include "data/gamedata/game_data.h"
#include "world/items/item.h"
#include "world/levelgen/level_controller.h"
#include "world/player/player.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_scene.h"
#include "support/play_scene_fixture.h"

namespace {

class GameSceneTest : public PlaySceneFixture {
 protected:
  void SetUp() override {
    engine::Random::InitState(kSeed);
    SaveReturningPlayer();
    Load();
  }
  void TapAndLand() {
    const int landings = Count(Notifications::PlayerLandedOnFloor);
    game->Tap(kCentre);
    StepUntil([&] { return Count(Notifications::PlayerLandedOnFloor) > landings; }, 2.f);
    game->StepSeconds(0.15f);
  }
};

TEST_F(GameSceneTest, TheReadyScreenWaitsForATouchAndStartsTheRunAQuarterSecondLater) {
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  ASSERT_EQ(Count(Notifications::StandByGame), 1);
  EXPECT_EQ((*Last(Notifications::StandByGame))[1].AsInt(), GameData::BM::CoinForNewUser()) << "the new player's coins";
  EXPECT_EQ(director->User().CharacterCount(), 5);
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 10);

  game->Press(kCentre);
  game->StepSeconds(0.1f);
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  game->Release();
  // A second touch well inside the quarter second starts nothing more (one at its very end may land
  // either side of the start, as the frame's updates fall).
  game->Tap(kCentre);
  game->StepSeconds(0.15f);
  EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
  EXPECT_EQ(Count(Notifications::GameStart), 1);
  EXPECT_EQ(player()->StateCode(), StateCodes::Player::Idle) << "the start touch does not jump";
}

TEST_F(GameSceneTest, EachNewHighestFloorGrowsTheTowerByOne) {
  StartRun();
  TapAndLand();
  ASSERT_NE(Last(Notifications::ChangedFloor), nullptr);
  EXPECT_EQ((*Last(Notifications::ChangedFloor))[0].AsInt(), 2) << "a tap climbs one floor";
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 11) << "nine floors stay above the highest";

  // Landings as the character reports them: the height of the floor object plus its standing height.
  const float standing = player()->IntervalFromFloor;
  auto land = [&](int floor) {
    SceneDirector::Notification().Send(Notifications::PlayerLandedOnFloor, {director->GetFloorHeight(floor) + standing});
  };
  land(4);  // two floors at once still grow the tower by exactly one
  EXPECT_EQ(director->MaxFloorOnThisGame(), 4);
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 12);
  land(3);  // back down: counted, nothing built
  EXPECT_EQ(director->MaxFloorOnThisGame(), 4);
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 12);
  land(5);
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 13);
  EXPECT_EQ((*Last(Notifications::ChangedFloor))[0].AsInt(), director->PlayerFloor()) << "the floor shown is where the character is";
}

TEST_F(GameSceneTest, TheHundredthFloorIsTheStageEndOnceAndOnlyInTheCourse) {
  StartRun();
  const float standing = player()->IntervalFromFloor;
  // Landing by landing: the end comes on floor 100 itself, not before and not one floor late.
  const struct {
    int floor;
    int arrivals;
    State state;
  } landings[] = {{99, 0, State::PlayingGame},
                  {100, 1, State::ArrivedStageEnd},
                  {101, 1, State::ArrivedStageEnd},
                  {100, 1, State::ArrivedStageEnd}};
  for (const auto& l : landings) {
    SCOPED_TRACE(l.floor);
    SceneDirector::Notification().Send(Notifications::PlayerLandedOnFloor, {director->GetFloorHeight(l.floor) + standing});
    EXPECT_EQ(Count(Notifications::ArrivedStageEnd), l.arrivals);
    EXPECT_EQ(GameSceneDirector::GameState(), l.state);
  }
  SceneDirector::Notification().Send(Notifications::StageClear);
  EXPECT_EQ(GameSceneDirector::GameState(), State::StageCleared);
  EXPECT_TRUE(director->User().IsCleared(eCharacterType::Pelko));
  EXPECT_GT(director->RecentStageClearReward(), 0);

  // Cleared, the same character's next run is the endless climb, where floor 100 is just a floor.
  game->Back();
  game->Step(2);
  director = GameSceneDirector::Current();
  ASSERT_EQ(director->GameMode(), eGameMode::Infinite);
  StartRun();
  SceneDirector::Notification().Send(Notifications::PlayerLandedOnFloor, {director->GetFloorHeight(100) + standing});
  EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
}

TEST_F(GameSceneTest, ADeathEndsTheRunAndTheRecordIsOnDiskForTheNextRun) {
  StartRun();
  TapAndLand();
  TapAndLand();
  ASSERT_EQ(director->MaxFloorOnThisGame(), 3);
  SceneDirector::Notification().Send(Notifications::PlayerKilledByPoison);
  game->StepSeconds(0.1f);
  EXPECT_EQ(GameSceneDirector::GameState(), State::GameOver);
  EXPECT_EQ(Count(Notifications::GameOver), 1);
  EXPECT_EQ(Count(Notifications::ChangedBestRecord), 1);
  EXPECT_EQ(director->User().PlayCount(), 1u);

  UserData saved;
  saved.Load();
  EXPECT_EQ(saved.BestRecord(), 3);
  EXPECT_EQ(saved.PlayCount(), 1u);

  // The back key after the run restarts the scene, which reads the record back.
  game->Back();
  game->Step(2);
  director = GameSceneDirector::Current();
  ASSERT_NE(director, nullptr);
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  EXPECT_EQ((*Last(Notifications::StandByGame))[0].AsInt(), 3);
  EXPECT_EQ(director->User().PlayCount(), 1u);
}

TEST_F(GameSceneTest, ASecondGameOverInOneRunIsIgnored) {
  StartRun();
  SceneDirector::Notification().Send(Notifications::GameOver);
  SceneDirector::Notification().Send(Notifications::GameOver);
  EXPECT_EQ(director->User().PlayCount(), 1u);
}

TEST_F(GameSceneTest, CoinsPickedUpReachTheProgress) {
  StartRun();
  const int before = director->User().Coin();
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::Coin});
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::CoinPocket, 7});
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::RewardCoin, 40});
  SceneDirector::Notification().Send(Notifications::AcquiredCoinBySkill, {2});
  EXPECT_EQ(director->User().Coin(), before + 1 + 7 + 2) << "gift coins are counted where they are given";
}

// Two reports for one use (the river and the missile's own flight out, the river again after a vent's box
// changes) are one return to the pool: a late second one must not pull the object out of its next use.
TEST_F(GameSceneTest, AnObjectReportedTwiceGoesBackToThePoolOnce) {
  StartRun();
  Oakhollow::ObjectPool& pool = director->Level()->Pool();
  engine::GameObject* coin = pool.Get(LevelController::CoinPath);
  ASSERT_NE(coin, nullptr);
  NotiCenter& bus = SceneDirector::Notification();
  bus.Send(Notifications::NeedsToObjectPooling, {coin});
  game->StepSeconds(1.f);
  bus.Send(Notifications::NeedsToObjectPooling, {coin});
  game->StepSeconds(2.8f);
  ASSERT_TRUE(coin->activeSelf()) << "still out 3.8 s after the first report: it goes back after 4 s, not sooner";
  game->StepSeconds(0.4f);
  ASSERT_FALSE(coin->activeSelf()) << "pooled 4 s after the first report";

  // Taken again at once (the pool hands out what it has), placed and in play.
  while (pool.HasObject(LevelController::CoinPath)) pool.Get(LevelController::CoinPath);
  director->Level()->KeepObjectToPool(coin);
  ASSERT_EQ(pool.Get(LevelController::CoinPath), coin);
  game->StepSeconds(1.5f);
  EXPECT_TRUE(coin->activeSelf()) << "the second report of its last use is spent";

  bus.Send(Notifications::NeedsToObjectPooling, {coin});
  game->StepSeconds(3.8f);
  EXPECT_TRUE(coin->activeSelf());
  game->StepSeconds(0.4f);
  EXPECT_FALSE(coin->activeSelf()) << "a report of the new use still counts";
}

TEST_F(GameSceneTest, TheBackgroundTilesLeapfrogToStayAroundTheCharacter) {
  const auto& tiles = director->BgChildRenderers();
  ASSERT_EQ(tiles.size(), 3u);
  StartRun();
  for (int i = 0; i < 6; ++i) TapAndLand();
  const float p = player()->transform().position().y;
  const float middle = tiles[1]->transform().position().y;
  EXPECT_LT(tiles[2]->transform().position().y, middle);
  EXPECT_GT(tiles[0]->transform().position().y, middle);
  const float tile = tiles[0]->transform().position().y - middle;
  // A tile moves once the character is 0.4 tiles past the middle one, which puts it 0.6 tiles the other way.
  EXPECT_LE(std::abs(p - middle), 0.6f * tile + 0.01f) << "the middle tile stays near the character";
}

TEST_F(GameSceneTest, ADeadCowboyIsRevivedOnceAtTheFloorNearestWhereItDied) {
  // A resurrection request with revivals left replaces the character one second later.
  StartRun();
  TapAndLand();
  Player* before = player();
  before->SkillValue1 = 1;
  SceneDirector::Notification().Send(Notifications::RequedtedResurrection, {before->transform().position().y});
  game->StepSeconds(1.1f);
  Player* revived = player();
  ASSERT_NE(revived, nullptr);
  EXPECT_NE(revived, before);
  EXPECT_EQ(director->ResurrectionCount(), 1);
  EXPECT_NEAR(revived->transform().position().y, director->PlayerStartPositionY + director->FloorInterval, 0.05f);
  EXPECT_EQ(revived->StateCode(), StateCodes::Player::Resurrection);

  revived->SkillValue1 = 1;
  const int overs = Count(Notifications::GameOver);
  SceneDirector::Notification().Send(Notifications::RequedtedResurrection, {revived->transform().position().y});
  EXPECT_EQ(Count(Notifications::GameOver), overs + 1) << "the revivals are used up";
}

}  // namespace

namespace {

class BoundedWorldTest : public PlaySceneFixture {
 protected:
  void SetUp() override {
    engine::Random::InitState(kSeed);
    SaveReturningPlayer();
    // A character that has cleared the course climbs the endless tower.
    UserData user;
    user.Load();
    user.Clear(eCharacterType::Pelko);
    user.Save();
    Load();
  }
  int LiveLevelObjects() const {
    int n = 0;
    engine::Transform& root = director->LevelRootObject->transform();
    for (int i = 0; i < root.childCount(); ++i) n += root.GetChild(i)->gameObject().activeSelf();
    return n;
  }
};

TEST_F(BoundedWorldTest, AThousandFloorsLeaveABoundedTowerBehindTheRiver) {
  ASSERT_EQ(director->GameMode(), eGameMode::Infinite);
  StartRun();
  engine::GameObject* river = engine::GameObject::Find("PoisonRiver");
  ASSERT_NE(river, nullptr);
  // The river is kept a few floors under the climber, as it is in a long run; what it swallows goes back
  // to the pool four seconds later.
  const float standing = player()->IntervalFromFloor;
  int most = 0;
  for (int floor = 2; floor <= 1000; ++floor) {
    player()->transform().SetPosition({0, director->GetFloorHeight(floor) + standing, 0});
    SceneDirector::Notification().Send(Notifications::PlayerLandedOnFloor, {director->GetFloorHeight(floor) + standing});
    const engine::Vec3 at = river->transform().position();
    river->transform().SetPosition({at.x, director->GetFloorHeight(floor) - 8.f, at.z});
    game->Step(3);
    most = std::max(most, LiveLevelObjects());
  }
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 1009);
  EXPECT_LT(most, 150) << "live level objects must not grow with the climb";
  EXPECT_LT(LiveLevelObjects(), 150);
}

}  // namespace
