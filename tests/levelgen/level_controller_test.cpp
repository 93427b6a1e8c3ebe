/*
 * Builds towers from small hand-made level data, or from the shipped data, and inspects what
 * LevelController puts under the level root. Make prepares a controller with its theme,
 * CreateLevel lays the first floors, and CreateNextFloor adds one at a time while the difficulty
 * moves through the groups. The tests then search the root's children by layer, height or
 * component. One fixed random seed keeps the draws repeatable, and most checks run without
 * stepping frames because placement happens inside the create calls.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "world/game_layers.h"
#include "engine/app/random.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "data/gamedata/game_data.h"
#include "world/hazards/poison_gas.h"
#include "world/hazards/side_attacker_spot.h"
#include "world/hazards/toxic_mon.h"
#include "world/items/airballoon.h"
#include "world/items/coin_pocket.h"
#include "world/items/item.h"
#include "world/floors/moving_floor.h"
#include "world/hazards/stone.h"
#include "world/levelgen/floor_decorator.h"
#include "world/levelgen/level_controller.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

using engine::GameObject;

namespace {

// The two property values mean different things for each type, for example speed and delay for a
// side attacker. ShowRatio is a weight against the other entries of the group, so a lone entry is
// drawn whatever its ratio.
LevelObjectInfo Entry(eLevelObjectType type, float pv1 = 0, float pv2 = 0, float ratio = 1) {
  LevelObjectInfo info;
  info.Type = type;
  info.PropertyValue1 = pv1;
  info.PropertyValue2 = pv2;
  info.ShowRatio = ratio;
  return info;
}

// The level number is the last floor the group serves: with 20, floor 20 still uses it and floor
// 21 moves on.
LevelObjectGroup Group(int userAverageLevel, std::vector<LevelObjectInfo> entries) {
  LevelObjectGroup g;
  g.UserAverageLevel = userAverageLevel;
  g.LevelObjectList = std::move(entries);
  return g;
}

struct LevelControllerTest : ::testing::Test {
  GameHarness game;
  GameObject* root = nullptr;
  engine::Camera* camera = nullptr;
  void SetUp() override {
    // Objects and positions are drawn at random, so the fixed seed gives each test the same tower
    // on every run.
    engine::Random::InitState(7);
    CreateDirectorObject<InputTestDirector>("Director");
    root = GameObject::Create("LevelRoot");
    camera = GameObject::Create("Camera")->AddComponent<engine::Camera>();
  }
  // The theme is set before any floor is made. The root and the camera belong to the fixture and
  // are shared by every controller a test makes.
  std::unique_ptr<LevelController> Make(LevelData data, eGameMode mode = eGameMode::To100F) {
    auto level = std::make_unique<LevelController>(nullptr, root, std::move(data), mode);
    level->SetMapTheme(eMapTheme::Castle, camera);
    return level;
  }
  // Floors under the level root by height, with what stands on each.
  std::vector<GameObject*> Children() const {
    std::vector<GameObject*> out;
    for (int i = 0; i < root->transform().childCount(); ++i) out.push_back(&root->transform().GetChild(i)->gameObject());
    return out;
  }
  // Heights are compared with a tolerance because they come from float arithmetic. Only the floor
  // layer counts, so an item at the same height is not mistaken for a floor.
  int CountFloorsAt(float y) const {
    int n = 0;
    for (GameObject* g : Children())
      if (g->layer() == GameLayers::Floor && std::abs(g->transform().position().y - y) < 1e-3f) ++n;
    return n;
  }
  template <class T>
  std::vector<T*> Placed() const {
    std::vector<T*> out;
    for (GameObject* g : Children())
      if (T* t = g->GetComponent<T>()) out.push_back(t);
    return out;
  }
};

TEST_F(LevelControllerTest, TheShippedTowerStartsWithTenFloorsAndCoinsAtTheRhythm) {
  LevelData data = LevelData::LoadShipped();
  ASSERT_GE(data.LevelGroupList.size(), 2u);
  auto level = Make(std::move(data));
  // The arguments are the ground height, the gap between floors and the starting group. Floor n
  // stands at -4 + (n - 1) * 2, so floor 10 is at 14 and the next one will be at 16.
  level->CreateLevel(-4.f, 2.f, 0);
  EXPECT_EQ(level->NumberOnThisFloor(), 10);
  EXPECT_FLOAT_EQ(level->HeightOfNextFloor(), -4.f + 10 * 2.f);
  for (int floor = 2; floor <= 10; ++floor) EXPECT_EQ(CountFloorsAt(-4.f + (floor - 1) * 2.f), 1) << floor;
  // The ground floor stands outside the level root.
  EXPECT_EQ(CountFloorsAt(-4.f), 0);

  const int rhythm = GameData::BM::FloorsToOneCoin();
  ASSERT_GT(rhythm, 0);
  std::vector<float> coinHeights;
  for (Item* item : Placed<Item>())
    if (item->ItemType == eItemType::Coin) coinHeights.push_back(item->transform().position().y);
  std::vector<float> expected;
  // Every floor whose number is a multiple of the rhythm gets one coin, 0.75 above the floor. With
  // a rhythm of 3 that would be floors 3, 6 and 9, at heights 0.75, 6.75 and 12.75.
  for (int floor = rhythm; floor <= 10; floor += rhythm) expected.push_back(-4.f + (floor - 1) * 2.f + 0.75f);
  ASSERT_EQ(coinHeights.size(), expected.size());
  // Compared index by index, which also requires the coins to have been added from the bottom up.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(coinHeights[i], expected[i], 1e-4f);
  for (Item* item : Placed<Item>()) EXPECT_LE(std::abs(item->transform().position().x), 2.8f);
  // The theme's clear colour comes from its map record.
  EXPECT_NE(camera->backgroundColor.r, 0.1f);
}

TEST_F(LevelControllerTest, DifficultyMovesToTheNextGroupPastEachThreshold) {
  LevelData data;
  data.LevelGroupList = {Group(20, {Entry(eLevelObjectType::Floor)}), Group(40, {Entry(eLevelObjectType::SmallFloor)}),
                         Group(100000, {Entry(eLevelObjectType::DoubleSmallFloor)})};
  auto level = Make(std::move(data), eGameMode::Infinite);
  level->CreateLevel(-4.f, 2.f, 0);
  std::map<int, int> groupOfFloor;
  // The first ten floors already exist, so the map starts at floor 11. The index is read after
  // each floor is made and is therefore the group that floor was drawn from.
  while (level->NumberOnThisFloor() < 45) {
    level->CreateNextFloor();
    groupOfFloor[level->NumberOnThisFloor()] = level->DifficultyIndex();
  }
  EXPECT_EQ(groupOfFloor[20], 0);
  EXPECT_EQ(groupOfFloor[21], 1);
  EXPECT_EQ(groupOfFloor[40], 1);
  EXPECT_EQ(groupOfFloor[41], 2);
}

TEST_F(LevelControllerTest, AStartBeyondTheLastGroupLoadsGroupOneOnTheFirstFloor) {
  LevelData data;
  data.LevelGroupList = {Group(20, {Entry(eLevelObjectType::SmallFloor)}), Group(100000, {Entry(eLevelObjectType::Floor)})};
  auto level = Make(std::move(data), eGameMode::Infinite);
  // Only groups 0 and 1 exist. Ten floors stay below group 0's threshold of 20, so a start that
  // fell back to group 0 would still show index 0 here.
  level->CreateLevel(-4.f, 2.f, 7);
  EXPECT_EQ(level->DifficultyIndex(), 1);
  EXPECT_EQ(level->NumberOnThisFloor(), 10);
}

TEST_F(LevelControllerTest, AOneWayFloorIsNeverFollowedByAnother) {
  LevelData data;
  // The first group serves floor 2 alone and can only give a one-way floor. The second favours
  // one-way floors five to one, so without the rule neighbours would turn up almost at once.
  data.LevelGroupList = {Group(2, {Entry(eLevelObjectType::MovingFloor_Oneway, 1, 1)}),
                         Group(100000, {Entry(eLevelObjectType::MovingFloor_Oneway, 1, 1, 5), Entry(eLevelObjectType::Floor)})};
  auto level = Make(std::move(data), eGameMode::Infinite);
  level->CreateLevel(-4.f, 2.f, 0);
  for (int i = 0; i < 150; ++i) level->CreateNextFloor();
  // Keyed by height so that walking the map visits the floors from bottom to top, whatever their
  // order under the root.
  std::map<float, bool> oneWayAt;
  int oneWays = 0;
  for (GameObject* g : Children()) {
    if (g->layer() != GameLayers::Floor) continue;
    auto* moving = g->GetComponent<MovingFloor>();
    bool oneWay = moving && moving->Direction == MovingFloor::eDirection::Oneway;
    oneWayAt[g->transform().position().y] = oneWay;
    oneWays += oneWay;
  }
  // Looking up a missing height adds a false entry, so this also fails if there is no floor at
  // exactly -2.
  EXPECT_TRUE(oneWayAt[-2.f]) << "floor 2 comes from the group of one-way floors alone";
  // Guards the check below, which would pass without meaning if hardly any one-way floors had been
  // made.
  EXPECT_GT(oneWays, 20);
  bool previous = false;
  for (auto& [y, oneWay] : oneWayAt) {
    EXPECT_FALSE(previous && oneWay) << "two one-way floors in a row at " << y;
    previous = oneWay;
  }
}

TEST_F(LevelControllerTest, TheHundredFloorCourseEndsWithTheBalloonAndTheEndlessOneDoesNot) {
  for (eGameMode mode : {eGameMode::To100F, eGameMode::Infinite}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Both modes build under the same root, so the first tower has to go. The step lets the
    // destruction finish before the next one is counted.
    for (GameObject* g : Children()) GameObject::Destroy(g);
    game->Step();
    LevelData data;
    data.LevelGroupList = {Group(100000, {Entry(eLevelObjectType::Floor)})};
    auto level = Make(std::move(data), mode);
    level->CreateLevel(-4.f, 2.f, 0);
    // Made with the level, so reaching the last floor only shows it.
    engine::GameObject* made = level->AirBalloon();
    if (mode == eGameMode::To100F) {
      ASSERT_NE(made, nullptr);
      EXPECT_FALSE(made->activeInHierarchy()) << "hidden until the last floor";
      // Find does not return inactive objects, so the hidden balloon is reachable only through the
      // controller.
      EXPECT_EQ(GameObject::Find("AirBalloon"), nullptr);
    } else {
      EXPECT_EQ(made, nullptr);
    }
    // Ten floors plus 120 calls would make 130. The endless mode gets there, while the
    // hundred-floor mode ignores the calls after floor 100.
    for (int i = 0; i < 120; ++i) level->CreateNextFloor();
    engine::GameObject* found = GameObject::Find("AirBalloon");
    if (mode == eGameMode::To100F) {
      EXPECT_EQ(level->NumberOnThisFloor(), 100);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found, made);
      EXPECT_TRUE(found->activeInHierarchy());
      // Floor 100 stands at -4 + 99 * 2 = 194, and the balloon hangs 2.9 above it at 196.9.
      EXPECT_NEAR(found->transform().position().y, -4.f + 99 * 2.f + 2.9f, 1e-3f);
      EXPECT_EQ(CountFloorsAt(-4.f + 99 * 2.f), 1);
      EXPECT_EQ(CountFloorsAt(-4.f + 100 * 2.f), 0);
      // Removes the balloon together with any parent it hangs from, so the endless pass cannot
      // find this one by name.
      GameObject::Destroy(found->transform().parent() ? &found->transform().parent()->gameObject() : found);
      game->Step();
    } else {
      EXPECT_EQ(level->NumberOnThisFloor(), 130);
      EXPECT_EQ(found, nullptr);
    }
  }
}

TEST_F(LevelControllerTest, EntriesBecomeTheirObjectsWithTheirParameters) {
  // Zero or negative life falls back to 3, and a fraction is brought down to a whole number: 1.4
  // gives 1 and 2.5 gives 2. For gas, a first value up to and including 2 picks the short vent and
  // anything above it the long one.
  const struct {
    LevelObjectInfo entry;
    int stoneLife;        // 0: no stone
    const char* gasName;  // null: no gas
  } cases[] = {
      {Entry(eLevelObjectType::Stone, 0), 3, nullptr},   {Entry(eLevelObjectType::Stone, -2), 3, nullptr},
      {Entry(eLevelObjectType::Stone, 1.4f), 1, nullptr}, {Entry(eLevelObjectType::Stone, 2.5f), 2, nullptr},
      {Entry(eLevelObjectType::PoisonGas, 2.0f, 3), 0, "PoisonGasObject"},
      {Entry(eLevelObjectType::PoisonGas, 2.01f, 3), 0, "LongPoisonGasObject"},
  };
  for (auto& c : cases) {
    for (GameObject* g : Children()) GameObject::Destroy(g);
    game->Step();
    LevelData data;
    data.LevelGroupList = {Group(100000, {c.entry})};
    auto level = Make(std::move(data), eGameMode::Infinite);
    level->CreateLevel(-4.f, 2.f, 0);
    if (c.stoneLife) {
      auto stones = Placed<Stone>();
      // Floors 2 to 10 each carry the only entry of the group; the ground floor gets nothing.
      ASSERT_EQ(stones.size(), 9u);
      for (Stone* s : stones) {
        EXPECT_EQ(s->Life, c.stoneLife) << c.entry.PropertyValue1;
        EXPECT_LE(std::abs(s->transform().position().x), 2.f);
      }
    }
    if (c.gasName) {
      auto vents = Placed<PoisonGas>();
      ASSERT_EQ(vents.size(), 9u);
      for (PoisonGas* v : vents) {
        // The name must begin with the expected text but may have a suffix. Matching at position 0
        // matters because the long vent's name contains the short one's.
        EXPECT_EQ(v->gameObject().name().rfind(c.gasName, 0), 0u) << v->gameObject().name();
        // The second property value becomes the period, and vents stand at a fixed x while stones
        // are spread within 2 of the middle.
        EXPECT_FLOAT_EQ(v->ActivatePeriodSeconds, 3);
        EXPECT_FLOAT_EQ(v->transform().position().x, -3.7f);
      }
    }
  }
}

TEST_F(LevelControllerTest, MissileFloorsCarryTheirSpotAndLoseItWhenReusedPlain) {
  LevelData data;
  // This group ends at floor 10, so the nine floors above the ground all carry a spot and
  // everything made later is plain.
  data.LevelGroupList = {Group(10, {Entry(eLevelObjectType::SideAttacker, 3.5f, 1.5f)}),
                         Group(100000, {Entry(eLevelObjectType::Floor)})};
  auto level = Make(std::move(data), eGameMode::Infinite);
  level->CreateLevel(-4.f, 2.f, 0);
  int spots = 0;
  for (GameObject* g : Children()) {
    if (auto* spot = g->GetComponent<SideAttackerSpot>(); spot && spot->isActiveAndEnabled()) {
      ++spots;
      EXPECT_FLOAT_EQ(spot->Velocity, 3.5f);
      EXPECT_FLOAT_EQ(spot->PopDelay, 1.5f);
      EXPECT_EQ(spot->SideAttackerPrefabPath, level->SideAttackerPath());
      // The spot has to draw from the controller's own pool, so both must refer to the same
      // object.
      EXPECT_EQ(spot->Pool, &level->Pool());
    }
  }
  EXPECT_EQ(spots, 9);
  // Every missile floor goes back to the pool and comes out again as a plain floor.
  for (GameObject* g : Children())
    if (g->layer() == GameLayers::Floor) level->KeepObjectToPool(g);
  for (int i = 0; i < 9; ++i) level->CreateNextFloor();
  game->Step();
  for (GameObject* g : Children()) {
    // A reused floor may keep the component, but it must not be active, or a plain floor would
    // still launch attackers.
    if (auto* spot = g->GetComponent<SideAttackerSpot>()) {
      EXPECT_FALSE(spot->isActiveAndEnabled()) << g->transform().position().y;
    }
  }
}

TEST_F(LevelControllerTest, TheTutorialKeepsThreeFloorsFreeWithTwoCoinsOnTheThird) {
  LevelData data = LevelData::LoadShipped();
  auto level = Make(std::move(data));
  // Has to be set before CreateLevel, which lays out the opening floors.
  level->IncludeTutorial = true;
  level->CreateLevel(-4.f, 2.f, 0);
  EXPECT_EQ(level->NumberOnThisFloor(), 9);
  std::vector<float> coinXs;
  for (GameObject* g : Children()) {
    float y = g->transform().position().y;
    // The range from -4 to 1.5 takes in floors 2 and 3, at -2 and 0, and what stands on them.
    // Floor 4, at 2, is already outside.
    if (y > -4.f && y < 0.5f + 1.0f) {
      EXPECT_EQ(g->GetComponent<Stone>(), nullptr);
      if (auto* spot = g->GetComponent<SideAttackerSpot>()) {
        EXPECT_FALSE(spot->isActiveAndEnabled());
      }
      if (auto* item = g->GetComponent<Item>()) {
        // Tutorial coins hang 1.0 above the third floor, not the 0.75 used for coins at the
        // rhythm.
        EXPECT_NEAR(y, 0.f + 1.0f, 1e-4f);
        coinXs.push_back(item->transform().position().x);
      }
    }
  }
  ASSERT_EQ(coinXs.size(), 2u);
  // The two coins may come in either order, so the smaller and larger x are compared.
  EXPECT_FLOAT_EQ(std::min(coinXs[0], coinXs[1]), -1.5f);
  EXPECT_FLOAT_EQ(std::max(coinXs[0], coinXs[1]), 1.5f);
}

TEST_F(LevelControllerTest, PlainFloorsAreDecoratedOnceFromEndToEnd) {
  GameObject* floor = engine::Prefabs::Instantiate("Prefabs/Floor/Snow/Floor");
  ASSERT_NE(floor, nullptr);
  auto* decorator = floor->GetComponent<FloorDecorator>();
  ASSERT_NE(decorator, nullptr);
  EXPECT_EQ(decorator->MapType, eMapTheme::Snow);
  // The blocks are counted only after a frame has run.
  game->Step();
  ASSERT_GT(decorator->BlockCount(), 5);
  float left = 1e9f, right = -1e9f;
  for (int i = 0; i < floor->transform().childCount(); ++i) {
    GameObject& child = floor->transform().GetChild(i)->gameObject();
    // Other children of the floor are skipped, so the ends are measured over the blocks alone.
    if (child.name().find("Block") == std::string::npos) continue;
    left = std::min(left, child.transform().localPosition().x);
    right = std::max(right, child.transform().localPosition().x);
    EXPECT_FLOAT_EQ(child.transform().localPosition().y, FloorDecorator::BlockCenterY);
  }
  EXPECT_FLOAT_EQ(left, -3.6f) << "the first block is centred on the left end";
  EXPECT_GT(right, 3.0f);
  const int blocks = decorator->BlockCount();
  // Mimics a trip through the pool. Decorating again on activation would add a second row of
  // blocks over the first.
  floor->SetActive(false);
  floor->SetActive(true);
  game->Step();
  EXPECT_EQ(decorator->BlockCount(), blocks) << "a floor back from the pool keeps its blocks";
  // A theme value of 0 gives a path without a theme folder.
  EXPECT_EQ(FloorDecorator::BlockPath(static_cast<eMapTheme>(0), 2), "Prefabs/Floor/Block2");
}

}  // namespace

// Only a spare pocket is placed, and one is made ahead: however long the climb, at most one hops about.
TEST_F(LevelControllerTest, AtMostOneCoinPocketIsInPlay) {
  LevelData data;
  data.LevelGroupList = {Group(100000, {Entry(eLevelObjectType::Floor)})};
  auto level = Make(std::move(data), eGameMode::Infinite);
  level->CreateLevel(-4.f, 2.f, 0);
  int most = 0;
  for (int i = 0; i < 400; ++i) {
    level->CreateNextFloor();
    int inPlay = 0;
    for (CoinPocket* pocket : Placed<CoinPocket>()) inPlay += pocket->gameObject().activeInHierarchy();
    // Checked after every floor, since a second pocket might be in play only for part of the
    // climb. Placed also returns the inactive spare, which is why only active pockets are added
    // up.
    most = std::max(most, inPlay);
  }
  EXPECT_EQ(most, 1) << "one pocket shows up on a long climb, and never a second beside it";
}
