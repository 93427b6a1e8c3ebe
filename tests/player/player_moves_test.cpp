// The moves with the real templates and the real physics world: climbing, hopping, dropping, falling,
// and where each one leaves the character.
#include <cmath>

#include "world/game_layers.h"
#include "engine/physics/collider2d.h"
#include "world/player/player_states.h"
#include "world/player/player_tuning.h"
#include "player_fixture.h"

namespace {

// Drives the character through scripted taps, swipes and posted notifications, steps the game,
// then reads back its state, its position and the notifications it posted. Most tests here share
// one course: build floors, spawn the player on one, step a few frames until it stands, clear the
// recorded events, make one move and wait for it to stand again. Clearing before the move matters,
// because the counts would otherwise include what the spawn posted. Heights are compared with the
// floor's own height plus the gap the character keeps above it, so a wrong landing floor shows up
// as a wrong number.
bool Standing(Player* p) { return p->StateCode() == PlayerCodes::Idle; }

// The top edge of the collider box in world units: the box's lower edge plus its height. The hop
// test compares this with the slab above, as the transform's position says nothing about the head.
float HeadY(Player* p) {
  const engine::Rect box = p->BoxCollider->bounds();
  return box.y + box.height;
}

// Every landing leaves the character still, IntervalFromFloor above the floor it landed on.
void ExpectStandingOn(Player* player, float floorY, const char* what) {
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle) << what;
  // 0.346 is the standing gap written out as a number, so the check does not depend on the
  // character's own IntervalFromFloor. For a floor at height 2, the position must lie between
  // 2.342 and 2.350.
  EXPECT_NEAR(player->transform().position().y, floorY + 0.346f, 0.004f) << what;
  const engine::Vec2 v = player->RigidBody->velocity();
  EXPECT_NEAR(v.x, 0.f, 0.05f) << what;
  EXPECT_NEAR(v.y, 0.f, 0.3f) << what;
}

}  // namespace

TEST_F(PlayerTest, ATapClimbsExactlyOneFloorWellUnderASecond) {
  // Floor 4 is built although the last climb ends on floor 3, so that the second climb, like the
  // first, has a further floor above its target.
  for (int floor = 1; floor <= 4; ++floor) Floor(floor);
  Player* player = SpawnPlayer(1);
  game->Step(3);
  ASSERT_TRUE(Standing(player));

  for (int target = 2; target <= 3; ++target) {
    game.ClearEvents();
    // Starts at the standing height and is raised by the wait's condition below, which samples the
    // position each time it is checked. That is how the apex is caught without a separate loop.
    float highest = player->transform().position().y;
    Tap();
    ASSERT_EQ(player->StateCode(), PlayerCodes::Jump) << "the release jumps at once";
    const float seconds = StepUntil([&] {
      highest = std::max(highest, player->transform().position().y);
      return Standing(player);
    });
    EXPECT_LT(seconds, 0.8f) << "a climb must feel immediate";
    // The apex clears the floor above, but not by much.
    EXPECT_GT(highest - 0.346f, FloorY(target)) << target;
    // Taking 0.346 off turns the body's position into the height of its underside, so both bounds
    // speak of the feet: above the target floor, but less than 0.6 above it.
    EXPECT_LT(highest - 0.346f, FloorY(target) + 0.6f) << target;

    std::vector<NotiParams> landings = Posted(Notifications::PlayerLandedOnFloor);
    ASSERT_EQ(landings.size(), 1u) << "one landing, on the floor above, none on the way through";
    // The notification carries the height the character stands at, not the floor's: floor height
    // plus IntervalFromFloor.
    EXPECT_FLOAT_EQ(landings[0][0].AsFloat(), FloorY(target) + player->IntervalFromFloor);
    ASSERT_EQ(Count(Notifications::PlayerJump), 1);
    EXPECT_FLOAT_EQ(Posted(Notifications::PlayerJump)[0][0].AsFloat(), PlayerTuning::JumpSpeed);
    game->Step(5);
    ExpectStandingOn(player, FloorY(target), "after a climb");
    EXPECT_TRUE(player->BoxCollider->enabled());
  }
}

TEST_F(PlayerTest, AFlickQuickerThanAFrameHopsAndNeverJumps) {
  for (int floor = 1; floor <= 3; ++floor) Floor(floor);
  Player* player = SpawnPlayer(1);
  game->Step(3);
  ASSERT_TRUE(Standing(player));
  const float x = player->transform().position().x;
  game.ClearEvents();
  // No step stands between the flick and the two counts, so the hop must already be posted when
  // Flick returns. The path goes 200 to the side and 10 in the other axis, which makes it plainly
  // sideways.
  game->Flick(kCenter, {kCenter.x + 200, kCenter.y + 10});
  EXPECT_EQ(Count(Notifications::PlayerMove), 1);
  EXPECT_EQ(Count(Notifications::PlayerJump), 0);
  StepUntil([&] { return Standing(player); });
  EXPECT_GT(player->transform().position().x, x + 0.5f) << "hopped to the right";
  EXPECT_NEAR(player->transform().position().y, FloorY(1) + 0.346f, 0.01f) << "on its own floor";
}

TEST_F(PlayerTest, AMoveThatComesJustBeforeTheCharacterCanTakeItIsDoneTheMomentItCan) {
  // The climbs add up over the cases, since the character is not put back down. One measured climb
  // and then 2 + 2 + 1 + 1 + 2 expected jumps take it from floor 1 to floor 10, so twelve floors
  // leave two overhead. A new case with more jumps needs more floors.
  for (int floor = 1; floor <= 12; ++floor) Floor(floor);
  Player* player = SpawnPlayer(1);
  game->Step(3);
  ASSERT_TRUE(Standing(player));
  // How many frames a climb takes from the release to standing on the floor above.
  Tap();
  // Counted from the moment Tap returns, and used below to place the second move. The limit of 60
  // ends the loop if the character never lands, and the assertion after it then stops the test.
  int climb = 0;
  while (!Standing(player) && climb < 60) {
    game->Step();
    ++climb;
  }
  ASSERT_LT(climb, 60);

  struct Case {
    const char* name;
    int early;  // frames before the character stands again that the second move comes
    bool hop;
    bool twice;  // two taps in that last moment
    // Totals for the whole case, with the first climb included: a second tap that is dropped
    // leaves jumps at 1, one that is kept makes it 2.
    int jumps, hops;
  };
  const Case cases[] = {
      {"a tap a tenth of a second early climbs on", 3, false, false, 2, 0},
      {"a tap at the very edge of the window", 4, false, false, 2, 0},
      {"a tap a third of a second early was meant for the air", 10, false, false, 1, 0},
      {"a hop a tenth of a second early hops on landing", 3, true, false, 1, 1},
      {"two taps keep one", 4, false, true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.ClearEvents();
    Tap();
    // With a climb of 20 frames and early at 3, this steps 15; the second gesture's move then
    // arrives at frame 17, three frames before the landing.
    game->Step(climb - c.early - 2);  // a gesture's move arrives in its second frame
    if (c.hop) {
      SwipeRight();
    } else {
      Tap();
      if (c.twice) Tap();
    }
    game->Step(60);
    EXPECT_TRUE(Standing(player));
    EXPECT_EQ(Count(Notifications::PlayerJump), c.jumps);
    EXPECT_EQ(Count(Notifications::PlayerMove), c.hops);
    // The hop case ends off to one side. Only x is reset, so the next case starts in the middle of
    // whichever floor the character has reached.
    player->transform().SetPosition({0, player->transform().position().y, 0});
  }
}

TEST_F(PlayerTest, AHopStaysOnItsFloorUnderEveryLayoutAbove) {
  // The hop must never reach the slab above, whether the floor above is whole or small right overhead.
  struct Layout {
    const char* name;
    const char* floorAbove;
    float aboveX;
  };
  for (Layout layout : {Layout{"whole floor above", "Floor", 0.f}, Layout{"small floor above", "SmallFloor", 1.5f},
                        Layout{"double small above", "DoubleSmallFloor", -1.5f}}) {
    SCOPED_TRACE(layout.name);
    // Both floors are kept so that they can be destroyed after the layout. Left in place, they
    // would overlap the next layout's floors.
    std::vector<engine::GameObject*> made{Floor(1), Floor(2, layout.floorAbove, layout.aboveX)};
    Player* player = SpawnPlayer(1);
    game->Step(3);
    for (bool right : {true, false}) {
      game.ClearEvents();
      // Read afresh for each direction, because the left hop starts from where the right hop
      // ended.
      const float startX = player->transform().position().x;
      // Lower than any head height here, so the first sample replaces it.
      float highestHead = -100;
      right ? SwipeRight() : SwipeLeft();
      StepUntil([&] {
        highestHead = std::max(highestHead, HeadY(player));
        return Standing(player);
      });
      const float moved = std::fabs(player->transform().position().x - startX);
      EXPECT_GT(moved, 1.6f) << "far enough to leave a monster's or a missile's reach";
      // 0.48 below the floor's height is taken as the underside of the slab, and the further 0.1
      // is the clearance the hop has to keep.
      EXPECT_LT(highestHead, FloorY(2) - 0.48f - 0.1f) << "the head stays clear of the slab above";
      std::vector<NotiParams> landings = Posted(Notifications::PlayerLandedOnFloor);
      ASSERT_EQ(landings.size(), 1u);
      EXPECT_FLOAT_EQ(landings[0][0].AsFloat(), StandY(1));
      ExpectStandingOn(player, FloorY(1), "after a hop");
      EXPECT_EQ(player->IsLookingToRight(), right);
    }
    engine::GameObject::Destroy(&player->gameObject());
    for (engine::GameObject* o : made) engine::GameObject::Destroy(o);
    game->Step();
  }
}

TEST_F(PlayerTest, AHopSweepsACoinHangingOverTheFloor) {
  Floor(1);
  Floor(2);
  // The coin template's box, one unit over the floor and beside the character, as the generator hangs it.
  engine::GameObject* coin = engine::Prefabs::Instantiate("Prefabs/Item/Coin");
  ASSERT_NE(coin, nullptr);
  coin->transform().SetPosition({1.2f, FloorY(1) + 1.0f, 0});
  // The coin hangs 1.8 units to the right of this start. A box 0.5 wide has its leading edge at
  // -0.35, and a hop of at least 1.6 carries that edge to 1.25 or beyond, past the coin's middle
  // at 1.2.
  Player* player = SpawnPlayer(1, -0.6f);
  game->Step(3);
  SwipeRight();
  StepUntil([&] { return Standing(player); });
  std::vector<NotiParams> loot = Posted(Notifications::ItemLooted);
  ASSERT_EQ(loot.size(), 1u) << "the hop passes through the coin";
}

TEST_F(PlayerTest, ADownSwipeDropsExactlyOneFloorAndTheFloorComesBack) {
  for (int floor = 1; floor <= 3; ++floor) Floor(floor);
  // In spite of the variable's name, this is floor 4, the one the character stands on and drops
  // through. Its collider is the one watched below.
  engine::GameObject* third = Floor(4);
  Player* player = SpawnPlayer(4);
  game->Step(3);
  ASSERT_TRUE(Standing(player));
  auto* thirdBox = third->GetComponent<engine::BoxCollider2D>();

  SwipeDown();
  ASSERT_EQ(player->StateCode(), PlayerCodes::JumpToDown);
  EXPECT_FALSE(thirdBox->enabled()) << "the floor under the feet lets the character through";
  const float seconds = StepUntil([&] { return Standing(player); });
  EXPECT_LT(seconds, 0.8f);
  EXPECT_TRUE(thirdBox->enabled()) << "the floor is whole again once the drop ends";
  std::vector<NotiParams> landings = Posted(Notifications::PlayerLandedOnFloor);
  ASSERT_FALSE(landings.empty());
  // The events were not cleared after the spawn, so earlier landings may be in the list. The last
  // one is the landing that ended the drop.
  EXPECT_FLOAT_EQ(landings.back()[0].AsFloat(), StandY(3));
  game->Step(5);
  ExpectStandingOn(player, FloorY(3), "after a drop");
}

// With no floor below, the swipe must not switch off the collider under the feet, or the character
// would fall out of the level. The state is checked at once and the position again 20 frames
// later.
TEST_F(PlayerTest, ADownSwipeOnTheGroundFloorStaysStanding) {
  engine::GameObject* ground = Floor(1);
  Player* player = SpawnPlayer(1);
  game->Step(3);
  SwipeDown();
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle);
  EXPECT_TRUE(ground->GetComponent<engine::BoxCollider2D>()->enabled());
  game->Step(20);
  ExpectStandingOn(player, FloorY(1), "on the ground floor");
}

TEST_F(PlayerTest, AFloorSlidingAwayDropsTheCharacterOneFloor) {
  Floor(1);
  engine::GameObject* small = Floor(2, "SmallFloor", 0);
  Player* player = SpawnPlayer(2);
  game->Step(3);
  ASSERT_TRUE(Standing(player));
  game.ClearEvents();
  // Moved from under the feet in one go, as a fast moving floor would leave it.
  small->transform().SetPosition({3.f, FloorY(2), 0});
  // Remembers that Falling was seen. The character is still Idle when the wait begins, so waiting
  // for standing alone would end before the fall had started.
  bool fell = false;
  StepUntil([&] {
    fell = fell || player->StateCode() == PlayerCodes::Falling;
    return fell && Standing(player);
  });
  EXPECT_TRUE(fell);
  std::vector<NotiParams> landings = Posted(Notifications::PlayerLandedOnFloor);
  ASSERT_FALSE(landings.empty());
  EXPECT_FLOAT_EQ(landings.back()[0].AsFloat(), StandY(1));
  game->Step(5);
  ExpectStandingOn(player, FloorY(1), "after the floor went away");
}

TEST_F(PlayerTest, AFallLandsInTheCrouchWhileTheFingerIsDownAndAHopNeverDoes) {
  Floor(1);
  engine::GameObject* small = Floor(2, "SmallFloor", 0);
  Player* player = SpawnPlayer(2);
  game->Step(3);
  // Sets the director's flag without posting a touch, so the crouch on landing must come from the
  // flag being read and not from a touch event.
  director->SetIsHoldingTouch(true);
  small->transform().SetPosition({3.f, FloorY(2), 0});
  StepUntil([&] { return player->StateCode() == PlayerCodes::ReadyToJump; });
  EXPECT_EQ(player->StateCode(), PlayerCodes::ReadyToJump);
  EXPECT_NEAR(player->transform().position().y, StandY(1), 0.02f);

  // The hop from the crouch ends standing even with the finger still down.
  Post(Notifications::RightSwipe);
  ASSERT_EQ(player->StateCode(), PlayerCodes::Move);
  // Set again after the swipe, so that the finger counts as down at the landing whatever the swipe
  // did to the flag.
  director->SetIsHoldingTouch(true);
  // Stops at the first state after Move. Waiting for Idle instead would let a brief crouch on
  // landing go unnoticed.
  StepUntil([&] { return player->StateCode() != PlayerCodes::Move; });
  EXPECT_EQ(player->StateCode(), PlayerCodes::Idle);
}

TEST_F(PlayerTest, AHeadBlockedByAStoneFallsBackToItsOwnFloor) {
  Floor(1);
  Floor(2);
  engine::GameObject* stone = engine::Prefabs::Instantiate("Prefabs/LevelObjects/Castle/Stone");
  ASSERT_NE(stone, nullptr);
  stone->transform().SetPosition({0, FloorY(2) + 0.36f, 0});
  Player* player = SpawnPlayer(1);
  game->Step(10);
  ASSERT_TRUE(Standing(player));
  game.ClearEvents();

  Tap();
  StepUntil([&] { return Count(Notifications::StoneStrikedByJump) > 0; }, 1.f);
  ASSERT_EQ(Count(Notifications::StoneStrikedByJump), 1);
  EXPECT_FALSE(Posted(Notifications::StoneStrikedByJump)[0][0].AsBool()) << "a fresh stone holds";
  EXPECT_TRUE(player->LockInput) << "no new move while the head is stopped";
  Tap();
  // This also requires the strike itself to have ended the Jump state, since a character still in
  // Jump would fail here even if the tap were ignored.
  EXPECT_NE(player->StateCode(), PlayerCodes::Jump) << "a tap while locked does nothing";

  // Both conditions are needed: the feet may be back on the floor before input is unlocked, and
  // the test ends with a character that can move again.
  StepUntil([&] { return Standing(player) && !player->LockInput; });
  EXPECT_EQ(Count(Notifications::StoneStrikedByJump), 1) << "one strike per jump";
  for (const NotiParams& landing : Posted(Notifications::PlayerLandedOnFloor))
    EXPECT_FLOAT_EQ(landing[0].AsFloat(), StandY(1)) << "the floor above was never reached";
  game->Step(5);
  ExpectStandingOn(player, FloorY(1), "after the blocked jump");
  EXPECT_TRUE(player->BoxCollider->enabled());
}

// The stone (0.72 wide) half a unit off the middle, to either side: the middle ray passes beside it while
// the box (0.5 wide) reaches under its edge.
class ShoulderStoneTest : public PlayerTest, public ::testing::WithParamInterface<float> {};

// With the stone's middle at 0.5 its near edge is at 0.14, while the character's box reaches out
// to 0.25. The overlap is 0.11 wide, and a ray up the middle at 0 misses the stone, so the strike
// has to be found some other way.
TEST_P(ShoulderStoneTest, AStoneOverAShoulderIsStruckLikeOneOverTheMiddle) {
  Floor(1);
  Floor(2);
  engine::GameObject* stone = engine::Prefabs::Instantiate("Prefabs/LevelObjects/Castle/Stone");
  ASSERT_NE(stone, nullptr);
  stone->transform().SetPosition({GetParam(), FloorY(2) + 0.36f, 0});
  Player* player = SpawnPlayer(1);
  game->Step(10);
  ASSERT_TRUE(Standing(player));
  game.ClearEvents();

  Tap();
  StepUntil([&] { return Standing(player) && !player->LockInput; }, 2.f);
  EXPECT_EQ(Count(Notifications::StoneStrikedByJump), 1) << "the stone above a shoulder is struck";
  EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 0) << "and the character lives";
  ExpectStandingOn(player, FloorY(1), "back on its own floor");
}

INSTANTIATE_TEST_SUITE_P(EitherSide, ShoulderStoneTest, ::testing::Values(-0.5f, 0.5f));

TEST_F(PlayerTest, AHeadMeetingAnotherHazardBumpsTheSlabAboveAndFallsBack) {
  Floor(1);
  Floor(2);
  // Something on the hazard layer standing on the floor above, as a monster does.
  engine::GameObject* monster = engine::GameObject::Create("Monster", nullptr, false);
  monster->SetLayer(GameLayers::Enemy);
  auto* box = monster->AddComponent<engine::BoxCollider2D>();
  box->SetSize({0.6f, 1.2f});
  box->SetIsTrigger(true);
  // Half of the 1.2 height, which puts the box's lower edge exactly on the line of floor 2.
  monster->transform().SetPosition({0, FloorY(2) + 0.6f, 0});
  monster->SetActive(true);
  Player* player = SpawnPlayer(1);
  game->Step(3);
  game.ClearEvents();
  Tap();
  StepUntil([&] { return Standing(player); });
  // An empty list passes as well: what is ruled out is a landing at any height other than floor
  // 1's.
  for (const NotiParams& landing : Posted(Notifications::PlayerLandedOnFloor))
    EXPECT_FLOAT_EQ(landing[0].AsFloat(), StandY(1)) << "a bump from below is no landing on the floor above";
  game->Step(5);
  ExpectStandingOn(player, FloorY(1), "after the bump");
}
