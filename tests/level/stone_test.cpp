/*
 * Checks how a stone takes blows, breaks, asks to be pooled and returns to use. Most tests call
 * OnStrike directly and read the outcome from posted notifications; the last one lets a real
 * player jump into the stone from the floor below. Strike notifications carry whether the blow
 * broke the stone and which stone it was, and they pile up until the events are cleared. Physics
 * and the delayed pooling request need stepped frames, while strike reports are there at once.
 */
#include <vector>

#include "services/bus/notifications.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "world/hazards/stone.h"
#include "level_fixture.h"
#include "world/player/player.h"
#include "world/player/player_prefab.h"
#include "play/directors/scene_director.h"

namespace {

constexpr const char* kStonePath = "Prefabs/LevelObjects/Castle/Stone";
constexpr const char* kFloorPath = "Prefabs/Floor/Castle/Floor";

class StoneTest : public LevelTest {
 protected:
  // Life is set before the first frame runs. The stone starts 0.8 above the floor's centre and
  // needs a few frames to settle if a test depends on its rest position.
  Stone* PlaceStone(int life) {
    Spawn(kFloorPath, {0, 0, 0});
    engine::GameObject* object = Spawn(kStonePath, {0.5f, 0.8f, 0});
    Stone* stone = object->GetComponent<Stone>();
    stone->Life = life;
    return stone;
  }
  // Returns the break flags in posting order, one for each reported jump. It also expects every
  // report to name the given stone, so events left by another stone fail the check.
  std::vector<bool> StrikeFlags(engine::GameObject* stone) const {
    std::vector<bool> flags;
    for (const NotiParams& p : Posted(Notifications::StoneStrikedByJump)) {
      EXPECT_EQ(p[1].AsObject().get(), stone);
      flags.push_back(p[0].AsBool());
    }
    return flags;
  }
};

TEST_F(StoneTest, ThreeJumpsCrackItTwiceThenBreakItAndItAsksForThePoolASecondLater) {
  Stone* stone = PlaceStone(3);
  game->StepSeconds(0.5f);  // settles on its floor
  for (int blow = 0; blow < 3; ++blow) {
    stone->OnStrike(false, false, 40);
    game->Step();
  }
  EXPECT_EQ(StrikeFlags(&stone->gameObject()), (std::vector<bool>{false, false, true}));
  EXPECT_FALSE(stone->GetComponent<engine::BoxCollider2D>()->enabled()) << "nothing meets a broken stone";
  EXPECT_GT(stone->GetComponent<engine::Rigidbody2D>()->velocity().y, 30.f) << "it flies up and away";

  // The break is already one frame old here. No request may be out after another 0.85 s, and
  // exactly one must be out by 1.05 s.
  game->StepSeconds(0.85f);
  EXPECT_TRUE(Posted(Notifications::NeedsToObjectPooling).empty());
  game->StepSeconds(0.2f);
  auto pooling = Posted(Notifications::NeedsToObjectPooling);
  ASSERT_EQ(pooling.size(), 1u);
  EXPECT_EQ(pooling[0][0].AsObject().get(), &stone->gameObject());
}

TEST_F(StoneTest, BlowsToBreakDependOnLifeAndOnWhoStrikes) {
  struct Case {
    int life;
    bool immediately;
    bool notByJump;
    std::vector<bool> flags;  // what the jumps report, blow by blow until it breaks
  };
  // A jump never breaks a stone on its first blow unless told to break at once: life 1 and life 2
  // both take two blows. From there life is the number of blows, so 5 gives four false flags and
  // then true.
  const Case cases[] = {
      {1, false, false, {false, true}},
      {2, false, false, {false, true}},
      {5, false, false, {false, false, false, false, true}},
      {3, true, false, {true}},  // the stone remover's head
      {3, true, true, {}},       // a bullet: breaks at once, and no jump is reported
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "life " << c.life << " immediately " << c.immediately);
    // Drops the previous case's reports, which name a different stone and would fail the check in
    // StrikeFlags.
    game.ClearEvents();
    Stone* stone = PlaceStone(c.life);
    int blows = 0;
    // The limit of ten ends the loop if a stone never breaks; the blow count below then fails.
    while (!stone->Broken() && blows < 10) {
      stone->OnStrike(c.immediately, c.notByJump, 40);
      ++blows;
    }
    EXPECT_EQ(StrikeFlags(&stone->gameObject()), c.flags);
    // A bullet posts no flags, so its single blow has to be counted separately.
    EXPECT_EQ(blows, c.notByJump ? 1 : static_cast<int>(c.flags.size()));
    // Blows on a broken stone change nothing.
    stone->OnStrike(false, false, 40);
    EXPECT_EQ(StrikeFlags(&stone->gameObject()), c.flags);
  }
}

TEST_F(StoneTest, APooledStoneComesBackWholeAndStill) {
  Stone* stone = PlaceStone(1);
  stone->OnStrike(true, true, 40);
  game->Step();
  stone->gameObject().SetActive(false);  // the pool keeps it
  // Life is given while the stone is inactive, as a new floor would do, so activation starts from
  // the new value.
  stone->Life = 3;
  stone->gameObject().SetActive(true);  // the next floor takes it
  EXPECT_TRUE(stone->GetComponent<engine::BoxCollider2D>()->enabled());
  EXPECT_FALSE(stone->AlreadyStriked());
  // The break left an upward speed. If activation kept it, three frames would lift the stone above
  // this height.
  const float y = stone->transform().position().y;
  game->Step(3);
  EXPECT_LE(stone->transform().position().y, y) << "the old fly-away speed is gone";
  stone->OnStrike(false, false, 40);
  EXPECT_EQ(StrikeFlags(&stone->gameObject()).back(), false) << "a fresh stone holds its first blow";
}

}  // namespace

namespace {

// Life is left as the prefab sets it. The player stands two units below the stone's floor and
// strikes from underneath.
TEST_F(StoneTest, TheCharactersHeadCracksItTwiceAndBreaksItOnTheThirdJump) {
  Spawn(kFloorPath, {0, -4, 0});
  Spawn(kFloorPath, {0, -2, 0});
  Stone* stone = Spawn(kStonePath, {0, -2 + 0.8f, 0})->GetComponent<Stone>();
  engine::GameObject* object = engine::Prefabs::Instantiate(kPlayerPrefabPath);
  object->transform().SetPosition({0, -4 + 0.346f, 0});
  Player* player = object->GetComponent<Player>();
  game->StepSeconds(0.5f);
  for (int jump = 0; jump < 3; ++jump) {
    SCOPED_TRACE(jump);
    // Waits for the player to land, with a frame limit so a jump that never becomes available
    // fails the assertion instead of hanging.
    for (int frame = 0; frame < 90 && !player->IsEnableJump(); ++frame) game->Step();
    ASSERT_TRUE(player->IsEnableJump());
    SceneDirector::Notification().Send(Notifications::ScreenTouchDown);
    SceneDirector::Notification().Send(Notifications::ScreenTouchUp);
    // Taken before any frame of this jump runs, so the loop below stops on the frame in which the
    // head meets the stone.
    const size_t strikes = Posted(Notifications::StoneStrikedByJump).size();
    for (int frame = 0; frame < 30 && Posted(Notifications::StoneStrikedByJump).size() == strikes; ++frame) game->Step();
    EXPECT_LT(player->transform().position().y, stone->transform().position().y) << "the head stays below it";
    game->StepSeconds(0.5f);
  }
  EXPECT_EQ(StrikeFlags(&stone->gameObject()), (std::vector<bool>{false, false, true}));
  // With the half second after the third jump this makes 1.5 s, enough for the pooling request
  // that follows a break by about a second.
  game->StepSeconds(1.f);
  EXPECT_EQ(Posted(Notifications::NeedsToObjectPooling).size(), 1u);
}

}  // namespace
