/*
 * Plays presses, drags, flicks and the back key through a game harness and checks what comes out
 * at two places: the codes posted on the notification bus and the inputs the test scene's director
 * records. A touch posts a touch down, then either one swipe or a touch up, never both. The back
 * key reaches the director but not the bus. Tests that depend on the pointer source run for
 * desktop and phone alike, with a fresh harness each time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/bus/notifications.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "play/directors/scene_director.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

using eInputType = InputBroadcaster::eInputType;

namespace {

// Codes is asked for this range with both ends included. The tests rely on the touch-up and the
// other swipe codes lying between these two; one outside would be filtered out and its check would
// fail.
constexpr int32_t kFirstInputCode = Notifications::ScreenTouchDown;
constexpr int32_t kLastInputCode = Notifications::DownSwipe;

engine::HarnessOptions On(engine::Platform platform) {
  engine::HarnessOptions options;
  options.platform = platform;
  return options;
}

// The cast is unchecked, so this may be called only while kInputTestScene is loaded, whose
// director has this type.
InputTestDirector& Director() { return static_cast<InputTestDirector&>(*SceneDirector::Instance()); }

std::string PlatformName(engine::Platform p) { return p == engine::Platform::Phone ? "phone" : "desktop"; }

}  // namespace

TEST(InputDispatch, HeldPressPostsTouchDownThenUpAndTouchDownSeesTheFlagFromBefore) {
  for (engine::Platform platform : {engine::Platform::Desktop, engine::Platform::Phone}) {
    SCOPED_TRACE(PlatformName(platform));
    GameHarness game(On(platform));
    game->LoadScene(kInputTestScene);
    std::vector<bool> holdingSeen;
    // Records the flag as an observer sees it during the post. The expected false, then true,
    // means the flag changes only after each post: it is not yet set at touch down and not yet
    // cleared at touch up.
    auto probe = [&](int32_t, const NotiParams&) { holdingSeen.push_back(SceneDirector::Instance()->IsHoldingTouch()); };
    SceneDirector::Notification().AddObserver(Notifications::ScreenTouchDown, probe);
    SceneDirector::Notification().AddObserver(Notifications::ScreenTouchUp, probe);

    game->Press({300, 600});
    EXPECT_TRUE(Director().IsHoldingTouch());
    game->Hold(10);
    game->Release();
    EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode),
              (std::vector<int32_t>{Notifications::ScreenTouchDown, Notifications::ScreenTouchUp}));
    EXPECT_EQ(holdingSeen, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Director().IsHoldingTouch());
    for (const PostedEvent& e : game.events()) EXPECT_TRUE(e.parameters.empty());
  }
}

TEST(InputDispatch, OneSwipePerTouchPastTheThresholdAndNothingAtRelease) {
  struct Case {
    const char* name;
    engine::Vec2 move;
    std::vector<int32_t> codes;
  };
  const int32_t down = Notifications::ScreenTouchDown, up = Notifications::ScreenTouchUp;
  // A swipe needs more than 40 along its axis, and that axis must outweigh the other: {41, 5}
  // swipes, while {40, 0} and {60, -60} stay taps. Where a swipe was posted, the release adds no
  // touch up, so each list has two codes.
  const std::vector<Case> cases = {
      {"41 right", {41, 5}, {down, Notifications::RightSwipe}},
      {"41 left", {-41, -5}, {down, Notifications::LeftSwipe}},
      {"exactly 40 right", {40, 0}, {down, up}},
      {"60 up never swipes", {0, 60}, {down, up}},
      {"equal axes never swipe", {60, -60}, {down, up}},
      {"50 down, 10 sideways", {10, -50}, {down, Notifications::DownSwipe}},
      {"exactly 40 down", {0, -40}, {down, up}},
  };
  for (engine::Platform platform : {engine::Platform::Desktop, engine::Platform::Phone}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(PlatformName(platform) + ": " + c.name);
      GameHarness game(On(platform));
      game->LoadScene(kInputTestScene);
      const engine::Vec2 start{300, 600};
      game->Press(start);
      game->DragTo(start + c.move);
      game->Release();
      EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode), c.codes);
      EXPECT_FALSE(Director().IsHoldingTouch());
    }
  }
}

TEST(InputDispatch, SwipeIsPublishedInTheFrameItPassesTheThresholdAndOnlyOnce) {
  GameHarness game;
  game->LoadScene(kInputTestScene);
  game->Press({300, 600});
  // 30 to the right is still within the threshold; the next drag makes it 41, and the swipe must
  // be out before any release.
  game->DragTo({330, 600});
  EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode), (std::vector<int32_t>{Notifications::ScreenTouchDown}));
  game->DragTo({341, 605});
  EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode).back(), Notifications::RightSwipe);
  // From the start this is 41 right and 200 down, which would count as a down swipe had the touch
  // not swiped already.
  game->DragTo({341, 400});  // moving on, even downwards, adds nothing
  game->Hold(3);
  game->Release();
  EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode),
            (std::vector<int32_t>{Notifications::ScreenTouchDown, Notifications::RightSwipe}));

  // The next touch swipes afresh: the swiped mark was cleared at release.
  game->Swipe({300, 600}, {250, 600});
  EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode).back(), Notifications::LeftSwipe);
}

// A phone or a fast mouse may deliver a whole flick at once: the press with its moves in one frame, or the
// moves with the release. Either is judged from where the touch went down.
TEST(InputDispatch, AFlickQuickerThanAFrameSwipesFromWhereItWentDown) {
  const int32_t down = Notifications::ScreenTouchDown;
  struct Case {
    const char* name;
    engine::Vec2 move;
    bool withRelease;  // the moves come with the release, not with the press
    std::vector<int32_t> codes;
  };
  const std::vector<Case> cases = {
      {"right with the press", {120, 8}, false, {down, Notifications::RightSwipe}},
      {"left with the press", {-120, 8}, false, {down, Notifications::LeftSwipe}},
      {"down with the press", {6, -120}, false, {down, Notifications::DownSwipe}},
      {"right with the release", {120, 8}, true, {down, Notifications::RightSwipe}},
      {"a twitch is still a tap", {20, 4}, false, {down, Notifications::ScreenTouchUp}},
      {"upwards is still a tap", {0, 120}, true, {down, Notifications::ScreenTouchUp}},
  };
  for (engine::Platform platform : {engine::Platform::Desktop, engine::Platform::Phone}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(PlatformName(platform) + ": " + c.name);
      GameHarness game(On(platform));
      game->LoadScene(kInputTestScene);
      const engine::Vec2 start{300, 600};
      // Press followed by ReleaseAt spreads the touch over two frames, with the whole move in the
      // second. Flick puts the press and the move into one frame, so the start must come from
      // where the press went down and not from where the pointer is by then.
      if (c.withRelease) {
        game->Press(start);
        game->ReleaseAt(start + c.move);
      } else {
        game->Flick(start, start + c.move);
      }
      EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode), c.codes);
      EXPECT_FALSE(Director().IsHoldingTouch());
    }
  }
}

TEST(InputDispatch, CancelledTouchEndsLikeARelease) {
  GameHarness game(On(engine::Platform::Phone));
  game->LoadScene(kInputTestScene);
  game->Press({300, 600});
  game->Cancel();
  // This touch has already swiped 100 down when it is cancelled, so the cancel posts nothing more,
  // whereas the first one, which never moved, ended in a touch up.
  game->Press({300, 600});
  game->DragTo({300, 500});
  game->Cancel();
  const int32_t down = Notifications::ScreenTouchDown;
  EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode),
            (std::vector<int32_t>{down, Notifications::ScreenTouchUp, down, Notifications::DownSwipe}));
}

TEST(InputDispatch, BackKeyFrameReadsNoPointerAndReachesOnlyTheDirector) {
  GameHarness game;
  game->LoadScene(kInputTestScene);
  // The back key and a press arrive in the same frame: only the back key counts.
  engine::InputState& next = game->backend().nextInput();
  next.backKeyUp = true;
  next.mouseDown = next.mouseHeld = true;
  next.mousePosition = {300, 600};
  game->Step();
  EXPECT_EQ(Director().Received, (std::vector<eInputType>{eInputType::Escape}));
  EXPECT_TRUE(game.Codes(kFirstInputCode, kLastInputCode).empty()) << "Escape never reaches the bus";
  EXPECT_FALSE(Director().IsHoldingTouch());
}

TEST(InputDispatch, SelectedInterfaceControlBlocksTouchesButNotTheBackKey) {
  GameHarness game;
  game->LoadScene(kInputTestScene);
  engine::GameObject* button = engine::GameObject::Create("Button");
  // While something is selected, the tap and the swipe must leave no trace in Received, and only
  // the back key gets through.
  engine::Input::SetCurrentSelection(button);
  game->Tap({300, 600});
  game->Swipe({300, 600}, {400, 600});
  game->Back();
  EXPECT_EQ(Director().Received, (std::vector<eInputType>{eInputType::Escape}));

  engine::Input::SetCurrentSelection(nullptr);
  game->Tap({300, 600});
  // Received gathers over the whole test, so the earlier Escape still stands first.
  EXPECT_EQ(Director().Received,
            (std::vector<eInputType>{eInputType::Escape, eInputType::BeginTouch, eInputType::EndTouch}));
}

TEST(InputDispatch, OtherPlatformsPublishNothingButTheBackKey) {
  GameHarness game(On(engine::Platform::Other));
  game->LoadScene(kInputTestScene);
  engine::InputState& next = game->backend().nextInput();
  // Mouse and touch are both set, so a reader for either source would be noticed.
  next.mouseDown = next.mouseHeld = true;
  next.touchCount = 1;
  next.firstTouch.phase = engine::TouchPhase::Began;
  game->Step();
  game->Back();
  EXPECT_EQ(Director().Received, (std::vector<eInputType>{eInputType::Escape}));
}

TEST(InputDispatch, CancelledSubscriberStopsHearingAtOnce) {
  GameHarness game;
  game->LoadScene(kInputTestScene);
  InputBroadcaster* input = Director().Input();
  ASSERT_NE(input, nullptr);
  std::vector<eInputType> heard;
  auto cancel = input->AddObserver([&](eInputType t) { heard.push_back(t); });
  game->Press({300, 600});
  cancel();
  // Cancelling a second time must do no harm, neither to the broadcaster nor to the director's own
  // registration.
  cancel();
  game->Release();
  EXPECT_EQ(heard, (std::vector<eInputType>{eInputType::BeginTouch}));
  EXPECT_EQ(Director().Received.size(), 2u) << "the director's own registration stays";
}

TEST(InputDispatch, SceneMayWidenTheThresholdAndOnlyTheFirstFingerCounts) {
  GameHarness game(On(engine::Platform::Phone));
  game->LoadScene(kInputTestScene);
  // Set after the scene is loaded, because the broadcaster belongs to that scene's director. The
  // 70 moved below would pass the usual 40 but stays under 80, so it ends as a tap.
  Director().Input()->_intervalToDetectSwipe = 80.f;
  game->Swipe({300, 600}, {370, 600});
  EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode),
            (std::vector<int32_t>{Notifications::ScreenTouchDown, Notifications::ScreenTouchUp}));

  // A second finger lands while the first rests: only the first finger's phase is ever read.
  game.ClearEvents();
  game->Press({300, 600});
  engine::InputState& next = game->backend().nextInput();
  next.touchCount = 2;
  next.firstTouch.phase = engine::TouchPhase::Stationary;
  game->Step(3);
  EXPECT_EQ(game.Codes(kFirstInputCode, kLastInputCode), (std::vector<int32_t>{Notifications::ScreenTouchDown}));
}
