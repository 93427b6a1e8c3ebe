// The first-run lesson on the play scene, with the real physics: each step lets through only what it
// teaches, the lesson ends on the first touch of the run and is saved, and the next run skips it.
#include <gtest/gtest.h>

#include <functional>

#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/app/random.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "foundation/fsm/state_codes.h"
#include "world/hazards/side_attacker_spot.h"
#include "world/items/item.h"
#include "world/levelgen/level_controller.h"
#include "world/player/player.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_scene.h"
#include "support/play_scene_fixture.h"
#include "play/tutorial/guide_finger.h"
#include "play/tutorial/tutorial_states.h"

namespace {

using Step = StateCodes::Tutorial;
using PlayerCodes = StateCodes::Player;

// The Pass helpers form a chain: each expects the lesson at the step the one before it left and
// checks the step it reaches. After StartLesson the order is jump, crouch, second jump, side move,
// drop, which takes the character from 1F to 2F, to 3F and back to 2F.
class TutorialTest : public PlaySceneFixture {
 protected:
  void SetUp() override {
    // Seeded before Load, so that draws from engine::Random while the scene is built repeat on
    // every run too.
    engine::Random::InitState(kSeed);
    Load();
  }
  int stepCode() const { return director->TutorialStepCode(); }
  // The notification's first value says whether a message is shown, the second is its text. A
  // hidden message and none at all both give an empty string, and the text is read only when the
  // first value is true.
  std::string LastMessage() const {
    const NotiParams* p = Last(Notifications::NotifyingMessageOnHUD);
    return p && (*p)[0].AsBool() ? (*p)[1].AsText() : std::string();
  }
  std::string Text(const char* key) const { return SceneDirector::String().Get("UI", key); }
  // Long enough for the lesson's delayed touch-up, a climb or a drop, and the landing.
  void Settle() { game->StepSeconds(1.f); }
  // Adding 0.5 rounds to the nearest frame. With frames of 0.02 s, 1.3 s is 65 frames; a quotient
  // a hair under 65 would otherwise be cut to 64.
  void Hold(float seconds) { game->Hold(static_cast<int>(seconds / game->frameSeconds() + 0.5f)); }
  // Screen y grows upwards, so the down swipe ends at 300, below the 640 of the side swipes, which
  // end 300 to either side of x 360.
  void SwipeRight() { game->Swipe(kCentre, {660, 640}); }
  void SwipeLeft() { game->Swipe(kCentre, {60, 640}); }
  void SwipeDown() { game->Swipe(kCentre, {360, 300}); }

  // The ready screen's touch; the lesson starts a quarter second later.
  void StartLesson() {
    game->Tap(kCentre);
    game->StepSeconds(0.3f);
    ASSERT_EQ(GameSceneDirector::GameState(), State::Tutorial);
    ASSERT_EQ(stepCode(), Step::Jump);
  }
  // The step changes on the touch itself, but the floor only once the jump has landed, hence the
  // wait before both checks.
  void PassJumpStep() {
    game->Tap(kCentre);
    Settle();
    ASSERT_EQ(stepCode(), Step::Down);
    ASSERT_EQ(director->PlayerFloor(), 2);
  }
  // The hold has to outlast the second the step asks for; 1.3 s leaves a margin. The wait after it
  // covers the warning and the missile's flight, since the step ends only when the missile has
  // passed.
  void PassCrouchStep() {
    game->Press(kCentre);
    Hold(1.3f);
    game->Release();
    ASSERT_TRUE(StepUntil([&] { return stepCode() == Step::ReadyToSideMove; }, 3.f));
  }
  // The step changes while the character is still in the air, so the landing on 3F needs a wait of
  // its own.
  void PassSecondJumpStep() {
    game->Tap(kCentre);
    ASSERT_TRUE(StepUntil([&] { return stepCode() == Step::SideMove; }, 1.f));
    Settle();
    ASSERT_EQ(director->PlayerFloor(), 3);
  }
  // The coins lie on either side of the middle: the first swipe takes the right one, the second
  // only comes back, the third reaches the left one and ends the step.
  void PassSideMoveStep() {
    SwipeRight();
    Settle();
    SwipeLeft();
    Settle();
    SwipeLeft();
    ASSERT_TRUE(StepUntil([&] { return stepCode() == Step::DownJump; }, 2.f));
    Settle();
  }
  // The swipe changes the step at once, before the drop has landed; the waits after it bring the
  // character down to 2F.
  void PassDropStep() {
    SwipeDown();
    ASSERT_EQ(stepCode(), Step::ReadyToGame);
    Settle();
    game->StepSeconds(0.2f);
  }
};

TEST_F(TutorialTest, ANewPlayersFirstTouchStartsTheLessonOnThreePlainFloors) {
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 9) << "the lesson floors and six more";
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  StartLesson();
  EXPECT_EQ(Count(Notifications::TutorialStart), 1);
  // The start of a run is not announced while the lesson plays; a run that skips the lesson sends
  // GameStart on this same touch.
  EXPECT_EQ(Count(Notifications::GameStart), 0);
  EXPECT_EQ(LastMessage(), Text("TUTORIAL_TOUCH"));
  ASSERT_NE(GuideFinger::Current(), nullptr);
  EXPECT_EQ(player()->StateCode(), PlayerCodes::Idle) << "the start touch moves nothing";
}

TEST_F(TutorialTest, TheFingerPointsAtTheFloorTheTapJumpsThrough) {
  StartLesson();
  game->StepSeconds(1.f);  // the camera settles on the character
  GuideFinger* finger = GuideFinger::Current();
  ASSERT_NE(finger, nullptr);
  // The Animator sits on the finger's own object, so the place it points at is read from its
  // parent.
  auto* holder = finger->transform().parent()->gameObject().GetComponent<engine::RectTransform>();
  ASSERT_NE(holder, nullptr);
  // The height of 2F is taken through the camera into screen units, the same units as the
  // fingertip, so the two can be compared.
  const engine::Vec3 floorAbove = director->LinkedMainCamera->WorldToScreenPoint({0, director->GetFloorHeight(2), 0});
  const engine::Vec2 tip = holder->ScreenPosition();
  EXPECT_NEAR(tip.y, floorAbove.y, 30.f);
  EXPECT_NEAR(tip.x, 360.f, 1.f);
}

// The hop and the drop are swipes of the character: the fingertip rests on it (not on the floor or the
// stone above) and goes with it when it hops.
TEST_F(TutorialTest, TheFingerRestsOnTheCharacterForTheHopAndTheDrop) {
  // Checks the fingertip against the character's box on screen. The box is worked out afresh at
  // each call, so it follows both the hop and the camera.
  auto expectOnCharacter = [&](const char* when) {
    GuideFinger* finger = GuideFinger::Current();
    ASSERT_NE(finger, nullptr) << when;
    auto* holder = finger->transform().parent()->gameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(holder, nullptr);
    const engine::Vec2 tip = holder->ScreenPosition();
    engine::Camera* camera = director->LinkedMainCamera.get();
    const engine::Vec3 feet = player()->transform().position();
    // The box is 0.66 wide around the feet and 0.7 high above them: with the feet at (1.5, 4) it
    // runs from (1.17, 4) to (1.83, 4.7).
    const engine::Vec3 low = camera->WorldToScreenPoint({feet.x - 0.33f, feet.y, 0});
    const engine::Vec3 high = camera->WorldToScreenPoint({feet.x + 0.33f, feet.y + 0.7f, 0});
    EXPECT_GE(tip.x, low.x) << when;
    EXPECT_LE(tip.x, high.x) << when;
    EXPECT_GE(tip.y, low.y) << when;
    EXPECT_LE(tip.y, high.y) << when;
  };
  StartLesson();
  PassJumpStep();
  PassCrouchStep();
  PassSecondJumpStep();
  ASSERT_EQ(stepCode(), Step::SideMove);
  expectOnCharacter("the hop step");
  SwipeRight();
  Settle();
  // Without a real hop the next check would only repeat the one before it.
  ASSERT_GT(player()->transform().position().x, 1.f) << "hopped right";
  expectOnCharacter("after a hop");
  // The same swipes as PassSideMoveStep, written out because the finger is checked halfway through
  // them.
  SwipeLeft();
  Settle();
  SwipeLeft();
  ASSERT_TRUE(StepUntil([&] { return stepCode() == Step::DownJump; }, 2.f));
  Settle();
  expectOnCharacter("the drop step");
}

TEST_F(TutorialTest, ATapInTheFirstStepClimbsOneFloorAndMovesOneStep) {
  StartLesson();
  game->Tap(kCentre);
  EXPECT_EQ(stepCode(), Step::Down) << "the touch moves the lesson on";
  // The jump comes from a touch-up the lesson sends a little after the tap, so it is waited for,
  // not expected at once.
  EXPECT_TRUE(StepUntil([&] { return player()->StateCode() == PlayerCodes::Jump; }, 0.3f))
      << "the lesson's own touch-up jumps";
  Settle();
  game->StepSeconds(1.f);
  EXPECT_EQ(stepCode(), Step::Down) << "one step however many touch-ups follow";
  EXPECT_EQ(director->PlayerFloor(), 2);
  EXPECT_EQ(director->MaxFloorOnThisGame(), 2);
  // The nine floors of the start and one more for reaching 2F.
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 10) << "a new highest floor grows the tower during the lesson too";
  EXPECT_EQ(LastMessage(), Text("TUTORIAL_HOLD_TOUCH"));
}

TEST_F(TutorialTest, TheCrouchStepFiresOnlyAfterMoreThanASecondOfHolding) {
  StartLesson();
  PassJumpStep();
  // Short holds stand the character up again and start the count afresh.
  for (int i = 0; i < 2; ++i) {
    game->Press(kCentre);
    Hold(0.8f);
    EXPECT_EQ(player()->StateCode(), PlayerCodes::ReadyToJump) << "crouching while held";
    game->Release();
    game->Step();
    EXPECT_EQ(player()->StateCode(), PlayerCodes::Idle) << "no jump on letting go";
    EXPECT_EQ(director->PlayerFloor(), 2);
  }
  EXPECT_EQ(Count(Notifications::SideAttackerShooted), 0);

  game->Press(kCentre);
  // The finger stays down while the frames run, so this waits for the warning itself, with 0.3 s
  // to spare over the second of holding.
  ASSERT_TRUE(StepUntil([&] { return Count(Notifications::SideAttackerShooted) > 0; }, 1.3f));
  // Past the warning, letting go no longer stands the character up: the missile is coming.
  game->Release();
  game->StepSeconds(0.5f);
  EXPECT_EQ(player()->StateCode(), PlayerCodes::ReadyToJump);
  // The cast is not checked at run time. It holds because the lesson stays in the Down step until
  // the missile has passed.
  auto* tutorialStep = static_cast<DownTutorial*>(director->TutorialFSM().GetCurrentState());
  SideAttackerSpot* spot = tutorialStep->ManualedSideAttackerSpot();
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->Velocity, 12.f);
  // With the 0.5 s above this makes 1.1 s since the warning, just past the second after which the
  // missile joins the sign as another child of the spot.
  game->StepSeconds(0.6f);
  ASSERT_GT(spot->transform().childCount(), 1) << "a second after the warning the missile flies";
  // Sign and missile keep to the character's floor, at the height that would meet a standing character.
  for (int i = 0; i < spot->transform().childCount(); ++i) {
    // Measured from the character's own floor, so the bounds do not depend on how high 2F lies.
    const float aboveFloor = spot->transform().GetChild(i)->position().y - director->GetFloorHeight(2);
    EXPECT_GT(aboveFloor, 0.6f) << i;
    EXPECT_LT(aboveFloor, 1.4f) << i;
  }
  ASSERT_TRUE(StepUntil([&] { return stepCode() == Step::ReadyToSideMove; }, 1.5f));
  EXPECT_EQ(Count(Notifications::SideAttackerShooted), 1);
  EXPECT_EQ(Count(Notifications::PlayerKilledBySideAttacker), 0) << "it passed over the crouching character";
  EXPECT_FALSE(player()->IsDead());
  EXPECT_EQ(player()->StateCode(), PlayerCodes::Idle);
  EXPECT_EQ(LastMessage(), Text("TUTORIAL_TOUCH"));
}

TEST_F(TutorialTest, OnTheCoinFloorOnlyHopsMoveAndTheSecondCoinEndsTheStep) {
  StartLesson();
  PassJumpStep();
  PassCrouchStep();
  PassSecondJumpStep();
  EXPECT_EQ(LastMessage(), Text("TUTORIAL_SIDE_MOVE"));

  // Neither a tap nor a down swipe takes the character off the floor.
  game->Tap(kCentre);
  // Time enough for a jump or a drop to show, if the touch had caused one.
  game->StepSeconds(0.8f);
  SwipeDown();
  game->StepSeconds(0.8f);
  EXPECT_EQ(director->PlayerFloor(), 3);
  EXPECT_EQ(player()->StateCode(), PlayerCodes::Idle);

  // Only coins picked up on the floor count, not other payouts.
  for (int i = 0; i < 2; ++i) SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::CoinPocket, 5});
  EXPECT_EQ(stepCode(), Step::SideMove);

  // Taken after the payouts above, which are ItemLooted notifications as well.
  const int coinsBefore = Count(Notifications::ItemLooted);
  SwipeRight();
  Settle();
  EXPECT_EQ(Count(Notifications::ItemLooted), coinsBefore + 1) << "the right-hand coin";
  EXPECT_EQ(stepCode(), Step::SideMove) << "one coin is not enough";
  // This hop only returns to the middle, where no coin lies, so three hops give two coins.
  SwipeLeft();
  Settle();
  SwipeLeft();
  ASSERT_TRUE(StepUntil([&] { return stepCode() == Step::DownJump; }, 2.f));
  EXPECT_EQ(Count(Notifications::ItemLooted), coinsBefore + 2);
  EXPECT_EQ(LastMessage(), Text("TUTORIAL_DOWN_MOVE"));
}

TEST_F(TutorialTest, ACharacterOffItsFloorASecondIntoAStepIsPutBack) {
  StartLesson();
  PassJumpStep();
  PassCrouchStep();
  ASSERT_EQ(director->PlayerFloor(), 2);
  // Somewhere else (here: moved by hand up to 5F) just after landing on 3F.
  game->Tap(kCentre);
  ASSERT_TRUE(StepUntil([&] { return stepCode() == Step::SideMove; }, 1.f));
  const int landings = Count(Notifications::PlayerLandedOnFloor);
  // Waits for a landing newer than the count just taken. The 0.8 s bound keeps the move below
  // ahead of the check made one second into the step.
  ASSERT_TRUE(StepUntil([&] { return Count(Notifications::PlayerLandedOnFloor) > landings; }, 0.8f));
  director->SetPlayerPositionToFloor(5);
  game->Step();
  // Makes sure the character really was on 5F, so that finding it on 3F later shows it was put
  // back.
  ASSERT_EQ(director->PlayerFloor(), 5);
  Settle();
  EXPECT_EQ(director->PlayerFloor(), 3);
}

TEST_F(TutorialTest, TheLastTouchEndsTheLessonAndIsTheRunsFirstMove) {
  StartLesson();
  PassJumpStep();
  PassCrouchStep();
  PassSecondJumpStep();
  PassSideMoveStep();
  ASSERT_EQ(director->PlayerFloor(), 3);
  const int drops = Count(Notifications::DownSwipe);
  PassDropStep();
  EXPECT_EQ(Count(Notifications::DownSwipe), drops + 1);
  EXPECT_EQ(director->PlayerFloor(), 2) << "the drop goes back to 2F";
  EXPECT_EQ(GuideFinger::Current(), nullptr);
  EXPECT_EQ(LastMessage(), Text("TUTORIAL_END"));
  // The drop is the last thing taught, but the state stays Tutorial until the next touch.
  EXPECT_EQ(GameSceneDirector::GameState(), State::Tutorial);

  // Press without release: the lesson has to end on the touch going down, and the same touch
  // already makes the character crouch for the run.
  game->Press(kCentre);
  EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
  EXPECT_EQ(Count(Notifications::TutorialFinished), 1);
  EXPECT_EQ(player()->StateCode(), PlayerCodes::ReadyToJump) << "the touch acts at once";
  EXPECT_EQ(LastMessage(), Text("START_100F_MODE"));
  // A separate object loaded from the save, so the check sees what was stored and not what the
  // director holds in memory.
  UserData saved;
  saved.Load();
  EXPECT_TRUE(saved.PlayedTutorial()) << "saved the moment the lesson ends";

  game->Release();
  Settle();
  EXPECT_EQ(director->PlayerFloor(), 3) << "its release is the run's first jump";
  // Counted before the tap: input that still went through the lesson would raise it.
  const int inputs = Count(Notifications::InputOnTutorial);
  game->Tap(kCentre);
  EXPECT_EQ(Count(Notifications::InputOnTutorial), inputs) << "the run's input goes straight to the character";
  game->StepSeconds(3.f);
  const NotiParams* label = Last(Notifications::NotifyingMessageOnHUD);
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE((*label)[0].AsBool()) << "the start label goes after three seconds";
}

TEST_F(TutorialTest, AFirstRunGoesThroughTheLessonToGameOverAndTheNextRunSkipsIt) {
  StartLesson();
  PassJumpStep();
  PassCrouchStep();
  PassSecondJumpStep();
  PassSideMoveStep();
  PassDropStep();
  // This tap ends the lesson and is also the run's first jump, from 2F to 3F, so the highest floor
  // is 3.
  game->Tap(kCentre);
  Settle();
  EXPECT_EQ(director->MaxFloorOnThisGame(), 3);
  // Sending the notification ends the run at a known moment, with no need to wait for a real
  // hazard.
  SceneDirector::Notification().Send(Notifications::PlayerKilledByPoison);
  game->StepSeconds(0.2f);
  ASSERT_EQ(GameSceneDirector::GameState(), State::GameOver);
  // The lesson and the run after it count as one play.
  EXPECT_EQ(director->User().PlayCount(), 1u);

  game->Back();
  game->Step(2);
  // Leaving the game over screen brings a new scene with its own director, so the fixture's
  // pointer has to be fetched again before use.
  director = GameSceneDirector::Current();
  ASSERT_NE(director, nullptr);
  EXPECT_TRUE(director->User().PlayedTutorial());
  EXPECT_EQ(director->Level()->NumberOnThisFloor(), 10) << "no lesson floors";
  // The first run's events are dropped, or its TutorialStart would still be counted below.
  game.ClearEvents();
  game->Tap(kCentre);
  game->StepSeconds(0.3f);
  EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
  EXPECT_EQ(Count(Notifications::GameStart), 1);
  EXPECT_EQ(Count(Notifications::TutorialStart), 0);
  EXPECT_EQ(director->TutorialStepCode(), 0);
  EXPECT_EQ(GuideFinger::Current(), nullptr);
}

TEST_F(TutorialTest, TheFingerPlaysEachHintFromRestAndGoesOnRequest) {
  GuideFinger* finger = GuideFinger::Show();
  ASSERT_NE(finger, nullptr);
  EXPECT_EQ(GuideFinger::Show(), finger) << "one finger at a time";
  auto* animator = finger->gameObject().GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  struct Case {
    GuideFinger::eGuideType type;
    const char* state;
  };
  // Touch comes twice, so a hint is also played again after a different one, not only for the
  // first time.
  for (Case c : {Case{GuideFinger::eGuideType::Touch, "touch"}, Case{GuideFinger::eGuideType::HoldingTouch, "holdtouch"},
                 Case{GuideFinger::eGuideType::Touch, "touch"}, Case{GuideFinger::eGuideType::SwipeToSide, "moveleft"}}) {
    finger->Guide(c.type);
    game->Step(3);
    EXPECT_EQ(animator->currentStateName(), c.state);
  }
  // The same request as a notification: true with a type shows that hint, false alone takes the
  // finger away.
  SceneDirector::Notification().Send(Notifications::GuideFinger, {true, GuideFinger::eGuideType::SwipeToDown});
  game->Step(3);
  EXPECT_EQ(animator->currentStateName(), "movedown");

  SceneDirector::Notification().Send(Notifications::GuideFinger, {false});
  EXPECT_EQ(GuideFinger::Current(), nullptr);
  // Current() is null at once, but the overlay's object is looked for only after a frame has run.
  game->Step();
  EXPECT_EQ(game->Find("GuideFinger"), nullptr) << "the whole overlay goes";
  GuideFinger::Hide();  // nothing left to hide
}

}  // namespace
