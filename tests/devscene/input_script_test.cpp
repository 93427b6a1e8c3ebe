// The input script: what it accepts, what it refuses and why, and that its gestures reach the scene
// through the real input layer (thresholds, swipe detection, the held-touch flag).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tooling/scripted_play/scripted_play.h"
#include "engine/scene/scene_manager.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

namespace {

constexpr float kFrame = 1.f / 30.f;
using eInput = InputBroadcaster::eInputType;

struct GoodScript {
  const char* text;
  std::vector<eScriptAction> actions;  // in time order
  int lastFrame;
};

struct BadScript {
  const char* text;
  const char* reason;  // a fragment of the one-line reason
};

}  // namespace

TEST(InputScript, AcceptsWellFormedScripts) {
  using A = eScriptAction;
  const GoodScript cases[] = {
      {"", {}, -1},
      {"   ", {}, -1},
      {"0 tap", {A::Tap}, 3},  // released 0.1 s later
      {"0.5 tap;", {A::Tap}, 18},
      {" 1 tap ;  2\ttap ", {A::Tap, A::Tap}, 63},
      {".5 press; 1 release", {A::Press, A::Release}, 30},
      {"1 left; 2 right; 3 down", {A::Left, A::Right, A::Down}, 94},  // press, three drags, release
      {"3 down; 1 left", {A::Left, A::Down}, 94},                     // sorted by time
      {"1 press; 1.5 back; 2 release", {A::Press, A::Back, A::Release}, 60},
      {"0 back", {A::Back}, 0},
      {"0 tap; 0.2 tap", {A::Tap, A::Tap}, 9},  // the second press comes a frame after the first release
      {"0.5 tap 570 1090", {A::Tap}, 18},
      {"1 press 0 0; 2 release 720.0 1280", {A::Press, A::Release}, 60},
      {"1 press  10.5\t20 ; 2 release", {A::Press, A::Release}, 60},
  };
  for (const GoodScript& c : cases) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(c.text, kFrame, script, error)) << '"' << c.text << "\": " << error;
    std::vector<eScriptAction> actions;
    for (const ScriptEntry& e : script.entries()) actions.push_back(e.action);
    EXPECT_EQ(actions, c.actions) << c.text;
    EXPECT_EQ(script.LastFrame(), c.lastFrame) << c.text;
  }
}

TEST(InputScript, RefusesMalformedScriptsWithOneLineReasons) {
  const BadScript cases[] = {
      {"1 jump", "unknown action \"jump\""},
      {"1 TAP", "unknown action \"TAP\""},
      {"-1 tap", "negative time"},
      {"-0 tap", "negative time"},
      {"abc tap", "time is not a number"},
      {"1e2 tap", "time is not a number"},
      {"inf tap", "time is not a number"},
      {"nan tap", "time is not a number"},
      {"1.2.3 tap", "time is not a number"},
      {". tap", "time is not a number"},
      {"99999999999 tap", "past the longest run"},
      {"tap", "want TIME ACTION"},
      {"1tap", "want TIME ACTION"},
      {"1 tap tap", "want TIME ACTION"},
      {"1 tap;; 2 tap", "empty entry"},
      {";1 tap", "empty entry"},
      {"1 tap, 2 tap", "want TIME ACTION"},
      // One pointer: a gesture cannot start before the one before it has ended.
      {"1 tap; 1.05 tap", "before the gesture before it has ended"},
      {"0 tap; 0.1 tap", "before the gesture before it has ended"},  // would press in the release frame
      {"1 left; 1.1 right", "before the gesture before it has ended"},
      {"1 press; 2 press", "still held"},
      {"1 press; 2 tap", "before the gesture before it has ended"},
      {"2 release", "without a press"},
      {"1 tap; 1 back", "falls on a frame another gesture uses"},
      {"1 back; 1 back", "falls on a frame another gesture uses"},
      {"1 left 10 20", "only tap, press and release take a place"},
      {"1 back 10 20", "only tap, press and release take a place"},
      {"1 tap 10", "TIME ACTION X Y"},
      {"1 tap 10 20 30", "TIME ACTION X Y"},
      {"1 tap 10 -20", "TIME ACTION X Y"},
      {"1 tap ten 20", "TIME ACTION X Y"},
      {"1 tap 721 20", "off the 720 x 1280 canvas"},
      {"1 tap 20 1280.5", "off the 720 x 1280 canvas"},
  };
  for (const BadScript& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, kFrame, script, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << '"' << c.text << "\" gave: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.text;
  }
}

TEST(InputScript, EntryNumbersPointAtTheFaultyEntry) {
  InputScript script;
  std::string error;
  ASSERT_FALSE(InputScript::Parse("1 tap; 2 tap; 3 hop", kFrame, script, error));
  EXPECT_NE(error.find("entry 3 \"3 hop\""), std::string::npos) << error;
}

TEST(InputScript, FramesForSecondsCoversTheTimeWithoutFloatDrift) {
  EXPECT_EQ(FramesForSeconds(0, kFrame), 0);
  EXPECT_EQ(FramesForSeconds(0.1, kFrame), 3);
  EXPECT_EQ(FramesForSeconds(1, kFrame), 30);
  EXPECT_EQ(FramesForSeconds(1.01, kFrame), 31);
  EXPECT_EQ(FramesForSeconds(3600, kFrame), 108000);
}

// Every gesture goes through the backend's pointer and the scene's input source, so the director sees
// what a finger would have produced: a tap as begin and end, a swipe as begin and one swipe, a back key.
class ScriptedInput : public ::testing::TestWithParam<engine::Platform> {};

TEST_P(ScriptedInput, GesturesArriveThroughTheInputLayer) {
  engine::HarnessOptions options;
  options.platform = GetParam();
  GameHarness game(options);
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Parse("0.2 tap; 1 left; 2 right; 3 down; 4 press; 4.5 back; 5 release", kFrame, script,
                                 error))
      << error;
  ScriptedRun run(game->engine(), game->backend(), {kInputTestScene, FramesForSeconds(6, kFrame), kFrame, 1},
                  std::move(script));
  run.Run();
  auto* director = dynamic_cast<InputTestDirector*>(SceneDirector::TryInstance());
  ASSERT_NE(director, nullptr);
  const std::vector<eInput> expected = {
      eInput::BeginTouch, eInput::EndTouch,   eInput::BeginTouch, eInput::LeftSwipe, eInput::BeginTouch,
      eInput::RightSwipe, eInput::BeginTouch, eInput::DownSwipe,  eInput::BeginTouch, eInput::Escape,
      eInput::EndTouch,
  };
  EXPECT_EQ(director->Received, expected);
  EXPECT_FALSE(director->IsHoldingTouch());
  EXPECT_EQ(run.Report()["frames"], 180);
}

INSTANTIATE_TEST_SUITE_P(BothPointers, ScriptedInput, ::testing::Values(engine::Platform::Desktop, engine::Platform::Phone));

// A place is read off a screenshot of the canvas, so it lands on what the screenshot shows there, on a
// screen of any size; a release without a place lets go where its press was, so it is no drag.
TEST(ScriptedPlace, LandsOnTheCanvasPixelItNames) {
  engine::HarnessOptions options;
  options.screenWidth = 360;
  options.screenHeight = 640;
  GameHarness game(options);
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Parse("0.5 press 570 1090; 1 release", kFrame, script, error)) << error;
  ScriptedRun run(game->engine(), game->backend(), {kInputTestScene, 40, kFrame, 1}, std::move(script));
  run.Run();
  EXPECT_EQ(game->engine().input().mousePosition, (engine::Vec2{285, 95}));
  auto* director = dynamic_cast<InputTestDirector*>(SceneDirector::TryInstance());
  ASSERT_NE(director, nullptr);
  const std::vector<eInput> expected = {eInput::BeginTouch, eInput::EndTouch};
  EXPECT_EQ(director->Received, expected);
}

TEST(ScriptedSwipe, ReachesPastTheScenesOwnThreshold) {
  GameHarness game;
  // Far stiffer than the default 40 px: a drag of a fixed length would never swipe here.
  engine::SceneManager::Register("Test/StiffSwipe", [] {
    CreateDirectorObject<InputTestDirector>("Director")->Input()->_intervalToDetectSwipe = 300;
  });
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Parse("0.5 right", kFrame, script, error)) << error;
  ScriptedRun run(game->engine(), game->backend(), {"Test/StiffSwipe", 30, kFrame, 1}, std::move(script));
  run.Run();
  auto* director = dynamic_cast<InputTestDirector*>(SceneDirector::TryInstance());
  ASSERT_NE(director, nullptr);
  const std::vector<eInput> expected = {eInput::BeginTouch, eInput::RightSwipe};
  EXPECT_EQ(director->Received, expected);
}
