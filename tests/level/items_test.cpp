#include <cmath>
#include <set>
#include <vector>

#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "data/gamedata/game_data.h"
#include "world/items/coin_pocket.h"
#include "world/items/coin_trail.h"
#include "world/items/item.h"
#include "level_fixture.h"
#include "play/directors/scene_director.h"

namespace {

constexpr const char* kCoinPath = "Prefabs/Item/Coin";
constexpr const char* kPocketPath = "Prefabs/Item/CoinPocketObject";
constexpr const char* kTrailPath = "Prefabs/UI/CoinTrail";

using ItemTest = LevelTest;

TEST_F(ItemTest, ACoinGoesToTheCharacterOnlyOnce) {
  engine::GameObject* coin = Spawn(kCoinPath, {0, 1, 0});
  StandIn({0, 1, 0});
  StandIn({0, 1.1f, 0});  // two touches in the same step
  game->Step(3);
  auto looted = Posted(Notifications::ItemLooted);
  ASSERT_EQ(looted.size(), 1u);
  EXPECT_EQ(looted[0].size(), 1u);
  EXPECT_EQ(looted[0][0].AsEnum<eItemType>(), eItemType::Coin);
  auto pooling = Posted(Notifications::NeedsToObjectPooling);
  ASSERT_EQ(pooling.size(), 1u);
  EXPECT_EQ(pooling[0][0].AsObject().get(), coin);
  EXPECT_FALSE(coin->activeSelf());
}

// StandIn puts these on the player's layer too, so the tag is all that sets them apart from a
// character.
TEST_F(ItemTest, ACoinTouchedByAnythingElseStays) {
  engine::GameObject* coin = Spawn(kCoinPath, {0, 1, 0});
  StandIn({0, 1, 0}, "Stone");
  StandIn({0, 1, 0}, "Untagged");
  game->Step(3);
  EXPECT_TRUE(Posted(Notifications::ItemLooted).empty());
  EXPECT_TRUE(coin->activeSelf());
}

TEST_F(ItemTest, APocketGivesAHandfulWithinTheTablesBounds) {
  // The same key is passed for both ends, so the result is taken as a single bound rather than a
  // draw between two.
  const int least = GameData::BM::GetMinMaxCoin("MinCoinsInCoinPocket", "MinCoinsInCoinPocket");
  const int most = GameData::BM::GetMinMaxCoin("MaxCoinsInCoinPocket", "MaxCoinsInCoinPocket");
  ASSERT_LT(least, most);
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    engine::GameObject* pocket = Spawn(kPocketPath, {0, 1, 0});
    engine::GameObject* character = StandIn(pocket->transform().position());
    game->Step(2);
    // The next pocket is spawned in the same place, so the old character has to be gone or it
    // would touch that one as well.
    engine::GameObject::Destroy(character);
    game->Step();
  }
  auto looted = Posted(Notifications::ItemLooted);
  ASSERT_EQ(looted.size(), 60u);
  for (const NotiParams& p : looted) {
    EXPECT_EQ(p[0].AsEnum<eItemType>(), eItemType::CoinPocket);
    const int coins = p[1].AsInt();
    EXPECT_GE(coins, least);
    EXPECT_LE(coins, most);
    seen.insert(coins);
  }
  // Bounds of 3 and 7, for example, would need 5 different counts. A range of more than 60 counts
  // could not pass with 60 pockets, so widening the table far enough means raising the loop count
  // too.
  EXPECT_EQ(static_cast<int>(seen.size()), most - least + 1) << "every count in the range comes up";
}

class CoinPocketTest : public LevelTest {
 protected:
  // As the level places one: only its height; it picks its own side when it is enabled.
  CoinPocket* Place(float y) {
    // The position is read back after instantiation so that the x the pocket chose survives; Spawn
    // would overwrite it.
    engine::GameObject* object = engine::Prefabs::Instantiate(kPocketPath);
    engine::Vec3 p = object->transform().position();
    p.y = y;
    object->transform().SetPosition(p);
    return object->GetComponent<CoinPocket>();
  }
  // The jump and landing notifications name this child, not the pocket itself, so it is what tells
  // one pocket's hops from another's.
  engine::GameObject* Child(CoinPocket* pocket) {
    return &pocket->gameObject().GetComponentInChildren<CoinPocketAniEvent>(true)->gameObject();
  }
  void Land(float height) { SceneDirector::Notification().Send(Notifications::PlayerLandedOnFloor, {height}); }
};

TEST_F(CoinPocketTest, StartsOffScreenOnTheSideItRunsFrom) {
  for (int i = 0; i < 12; ++i) {
    CoinPocket* pocket = Place(1);
    EXPECT_FLOAT_EQ(pocket->transform().position().x, pocket->LookToRight() ? -5.f : 5.f);
    EXPECT_FALSE(pocket->Started());
  }
}

TEST_F(CoinPocketTest, WakesOnlyForALandingWithinTwelveUnits) {
  struct Case {
    float pocketY;
    float landing;
    bool wakes;
  };
  // The limit is inclusive and works both ways: for a pocket at 20, a landing at 7.9 is 12.1 below
  // and too far, 8 is exactly 12 and wakes it, 31 is 11 above and wakes it, and 32.5 is 12.5 above
  // and does not.
  for (Case c : {Case{20, 7.9f, false}, Case{20, 8.f, true}, Case{20, 31.f, true}, Case{20, 32.5f, false},
                 Case{0, -3.65f, true}}) {
    CoinPocket* pocket = Place(c.pocketY);
    Land(c.landing);
    EXPECT_EQ(pocket->Started(), c.wakes) << c.pocketY << " " << c.landing;
    pocket->gameObject().SetActive(false);
  }
  CoinPocket* pocket = Place(50);
  SceneDirector::Notification().Send(Notifications::TestStart);
  EXPECT_TRUE(pocket->Started()) << "the test start wakes every pocket";
}

TEST_F(CoinPocketTest, HopsAcrossOnlyInTheAirAndNeverOnAnotherPocketsHops) {
  CoinPocket* mover = Place(0);
  CoinPocket* other = Place(20);
  const float otherX = other->transform().position().x;
  other->gameObject().GetComponentInChildren<engine::Animator>()->speed = 0;  // stands still in its hop
  // This is 0.346 from the mover but 19.65 from the other pocket, so only the mover wakes.
  Land(0.346f);
  ASSERT_TRUE(mover->Started());
  ASSERT_FALSE(other->Started());

  // Where the mover stood at each take-off and landing of its own hop.
  std::vector<float> atTakeOff, atLanding;
  const float start = mover->transform().position().x;
  const engine::GameObject* hop = Child(mover);
  for (int frame = 0; frame < 450 && mover->gameObject().activeSelf(); ++frame) {
    // Only events added during this step are examined, which ties each one to the mover's position
    // at the end of the same frame.
    const size_t before = game.events().size();
    game->Step();
    for (size_t i = before; i < game.events().size(); ++i) {
      const PostedEvent& e = game.events()[i];
      // The bus also carries events with no parameters or with plain numbers, such as the landing
      // height sent above, so the kind is checked before the object is read.
      if (e.parameters.empty() || e.parameters[0].kind() != NotiParam::Kind::Object) continue;
      if (e.parameters[0].AsObject().get() != hop) continue;
      if (e.code == Notifications::CoinPocketJumped) atTakeOff.push_back(mover->transform().position().x);
      if (e.code == Notifications::CoinPocketLanded) atLanding.push_back(mover->transform().position().x);
    }
  }
  ASSERT_GE(atLanding.size(), 3u);
  // Each landing follows its own take-off, so landing i is compared with take-off i + 1: the first
  // landing with the second take-off, and so on.
  ASSERT_GE(atTakeOff.size(), atLanding.size());
  // Between a landing and the next take-off it stays put.
  for (size_t i = 0; i + 1 < atTakeOff.size() && i < atLanding.size(); ++i)
    EXPECT_FLOAT_EQ(atLanding[i], atTakeOff[i + 1]) << "hop " << i;
  EXPECT_FALSE(mover->gameObject().activeSelf()) << "gone off the far side";
  const float end = mover->transform().position().x;
  // It starts at 5 on one side and ends beyond 5 on the other, hence more than 10 in all.
  EXPECT_GT(std::fabs(end - start), 10.f);
  EXPECT_TRUE(mover->LookToRight() ? end > 5.f : end < -5.f);
  auto pooling = Posted(Notifications::NeedsToObjectPooling);
  ASSERT_EQ(pooling.size(), 1u);
  EXPECT_EQ(pooling[0][0].AsObject().get(), &mover->gameObject());

  EXPECT_FLOAT_EQ(other->transform().position().x, otherX);
  EXPECT_FALSE(other->Jumping());
}

TEST_F(CoinPocketTest, AfterGameOverAPocketInMidHopStopsWhereItIs) {
  CoinPocket* pocket = Place(0);
  SceneDirector::Notification().Send(Notifications::TestStart);
  for (int frame = 0; frame < 60 && !pocket->Jumping(); ++frame) game->Step();
  ASSERT_TRUE(pocket->Jumping());
  game->Step();
  SceneDirector::Notification().Send(Notifications::GameOver);
  // Read before any further step, so even finishing the current hop would show up as a difference.
  const float x = pocket->transform().position().x;
  game->StepSeconds(2);
  EXPECT_FLOAT_EQ(pocket->transform().position().x, x);
  EXPECT_TRUE(pocket->gameObject().activeSelf());

  // Back from the pool it is fresh again.
  pocket->gameObject().SetActive(false);
  pocket->gameObject().SetActive(true);
  EXPECT_FALSE(pocket->PlayerDead());
  EXPECT_FALSE(pocket->Started());
}

class CoinTrailTest : public LevelTest {
 protected:
  // Holds handles rather than pointers, and stays in its default state until SetUpInterface fills
  // it.
  CoinAnchors anchors;
  void SetUpInterface() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->transform().SetPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = 6.4f;
    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* canvasRect = canvasObject->AddComponent<engine::RectTransform>();
    engine::GameObject* counter = engine::GameObject::Create("CoinCounter", &canvasObject->transform());
    auto* counterRect = counter->AddComponent<engine::RectTransform>();
    counterRect->SetAnchors({1, 1}, {1, 1});
    // The view reaches 6.4 units up from its centre and 3.6 to the side, with 100 interface units
    // to a world unit, so 100 in from the top right corner is 3.6 - 1 and 6.4 - 1.
    counterRect->SetAnchoredPosition({-100, -100});  // world (2.6, 5.4)
    anchors.worldCamera = camera->handle<engine::Camera>();
    anchors.trailRoot = engine::GameObject::Create("Level")->handle();
    anchors.canvas = canvasRect->handle<engine::RectTransform>();
    anchors.counter = counterRect->handle<engine::RectTransform>();
  }
  // The trail stays where it was and nothing goes back to a pool.
  void ExpectNoTrailFlies() {
    engine::GameObject* trail = Spawn(kTrailPath, {1, 1, 0});
    CoinTrail::Create(trail, {0, 3, 0}, anchors);
    game->StepSeconds(2);
    EXPECT_EQ(trail->transform().position(), engine::Vec3(1, 1, 0));
    EXPECT_TRUE(Posted(Notifications::NeedsToObjectPooling).empty());
  }
};

TEST_F(CoinTrailTest, WithoutTheInterfaceNoTrailFlies) { ExpectNoTrailFlies(); }

// Camera, canvas and trail root are all still there, so one missing anchor is enough to keep the
// trail from flying.
TEST_F(CoinTrailTest, AnInterfaceGoneWithItsSceneFliesNoTrail) {
  SetUpInterface();
  engine::GameObject::Destroy(&anchors.counter->gameObject());
  game->Step();
  ExpectNoTrailFlies();
}

TEST_F(CoinTrailTest, FiveCoinsArriveOneAfterAnotherEachWithItsSound) {
  SetUpInterface();
  const float flight = GameData::Property::FlyingCoinSeconds();
  std::vector<engine::GameObject*> trails;
  // One trail per coin, a tenth of a second apart, as the level starts them.
  for (int i = 0; i < 5; ++i) {
    engine::GameObject* trail = Spawn(kTrailPath, {0, 0, 0});
    trails.push_back(trail);
    CoinTrail::Create(trail, {0.5f, 1.25f, 0}, anchors);
    EXPECT_EQ(&trail->transform().parent()->gameObject(), anchors.trailRoot.get());
    game->StepSeconds(0.1f);
  }
  // The first one started 0.5 s ago.
  std::vector<float> arrivals;
  // The five launches took 0.1 s each. The timing below relies on a flight longer than this, since
  // a trail that arrived during the launches would be noted too late.
  float elapsed = 0.5f;
  size_t seen = 0;
  while (elapsed < flight + 1.5f) {
    game->Step();
    elapsed += game->frameSeconds();
    // This returns the whole history each time, so seen marks how far it has been read.
    auto pooling = Posted(Notifications::NeedsToObjectPooling);
    for (; seen < pooling.size(); ++seen) {
      EXPECT_EQ(pooling[seen][0].AsObject().get(), trails[seen]) << "in the order they started";
      EXPECT_FALSE(trails[seen]->activeSelf());
      arrivals.push_back(elapsed);
    }
  }
  // Trail i started 0.1 s times i after the first, so the third is due at flight + 0.21 and the
  // last at flight + 0.41, well before the loop gives up at flight + 1.5.
  ASSERT_EQ(arrivals.size(), 5u);
  for (size_t i = 0; i < arrivals.size(); ++i)
    EXPECT_NEAR(arrivals[i], flight + 0.01f + 0.1f * static_cast<float>(i), 0.05f) << "trail " << i;
  EXPECT_EQ(TimesPlayed("Sounds/SFX/coin_pocketed"), 5);
  EXPECT_NEAR(trails.back()->transform().position().x, 2.6f, 0.05f) << "at the coin counter";
}

}  // namespace
