/*
 * Checks how a scene director comes into being, serves its scene and goes away. Directors are made
 * either by loading a test scene through the harness or directly with MakeDirector, and are then
 * reached through the static accessors, which name the latest one. Stepping the harness drives the
 * rest: start hooks run, routines advance, and destroyed objects and requested scene changes are
 * looked at only after a step. Inputs given to a director change its holding flag and may be
 * posted on its bus, where the harness records them as events. Cases that share one director or
 * one registry reset that state themselves.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/app/application.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "play/directors/scene_director.h"
#include "services/report/report_sections.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

using eInputType = InputBroadcaster::eInputType;

namespace {

SceneDirector* MakeDirector(const char* name, bool withInput = true) {
  return CreateDirectorObject<SceneDirector>(name, withInput);
}

// Counts the directors it is told of.
class DirectorCountSection : public ReportSection {
 public:
  // The counter is shared with the test, because the section itself is created by the registered
  // factory and the test has no handle on it.
  explicit DirectorCountSection(std::shared_ptr<int> count) : count_(std::move(count)) {}
  void OnSceneLoaded() override { ++*count_; }
  bool Write(nlohmann::ordered_json&) const override { return false; }

 private:
  std::shared_ptr<int> count_;
};

}  // namespace

TEST(SceneDirector, ReportSectionsHearOfEveryNewDirectorOnceEvenOfTheSameSceneAgain) {
  GameHarness game;
  auto told = std::make_shared<int>(0);
  RegisterReportSection("test.directors", [told] { return std::make_unique<DirectorCountSection>(told); });
  ReportSections sections;
  // Three loads make three directors, so the count must equal the load number after each pass.
  for (int load = 1; load <= 3; ++load) {
    // The same scene again: its new director may be made where the last one was.
    game->LoadScene(kInputTestScene);
    game->Step();
    sections.NoticeScene();
    // The second notice of the same director must add nothing: after the first load the count is
    // 1, not 2.
    sections.NoticeScene();
    EXPECT_EQ(*told, load);
  }
  // Registrations outlive the test; leave an inert one.
  RegisterReportSection("test.directors", [] { return std::unique_ptr<ReportSection>(); });
}

TEST(SceneDirector, AccessorsBeforeAnyDirectorAreAUsageError) {
  GameHarness game;
  EXPECT_EQ(SceneDirector::TryInstance(), nullptr);
  EXPECT_THROW(SceneDirector::Instance(), std::logic_error);
  EXPECT_THROW(SceneDirector::Notification(), std::logic_error);
}

// The height follows from the fixed width of 7.2 and the screen's shape. For 1080x2340 it is 7.2 *
// 2340 / 1080 = 15.6, so the camera's half height is 7.8; for 1536x2048 it is 9.6, so the half
// height is 4.8.
TEST(SceneDirector, StartHookFitsAWorld72UnitsWideOnEveryScreen) {
  struct Case {
    int width, height;
    float halfHeight;
  };
  for (const Case& c : {Case{1080, 1920, 6.4f}, Case{720, 1280, 6.4f}, Case{1080, 2340, 7.8f}, Case{1536, 2048, 4.8f}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::HarnessOptions options;
    options.screenWidth = c.width;
    options.screenHeight = c.height;
    GameHarness game(options);
    game->LoadScene(kInputTestScene);
    // Both settings are first given values other than the expected ones, so that 30 and true below
    // prove the step wrote them.
    engine::Time::SetTargetFrameRate(60);
    engine::Screen::SetNeverSleep(false);
    game->Step();
    SceneDirector& director = *SceneDirector::Instance();
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    EXPECT_TRUE(engine::Screen::neverSleep());
    EXPECT_FLOAT_EQ(director.ScreenWidthFactor(), 7.2f);
    EXPECT_FLOAT_EQ(director.ScreenHeightFactor(), c.halfHeight * 2);
    ASSERT_NE(director.LinkedMainCamera.get(), nullptr);
    EXPECT_FLOAT_EQ(director.LinkedMainCamera->orthographicSize, c.halfHeight);
    EXPECT_FLOAT_EQ(director.LinkedUICamera->orthographicSize, c.halfHeight);
    // This goes back from the camera to the width: at 1080x1920 a half height of 6.4 gives a half
    // width of 3.6, and twice that is 7.2. The tolerance absorbs rounding in the aspect ratio.
    EXPECT_NEAR(director.LinkedMainCamera->halfWidth() * 2, 7.2f, 1e-4f);
  }
}

TEST(SceneDirector, ScreenFittingWithoutCamerasOnlyComputesTheFactors) {
  GameHarness game;
  SceneDirector* director = MakeDirector("Director");
  game->Step();
  EXPECT_FLOAT_EQ(director->ScreenHeightFactor(), 12.8f);
  // Half the width on the same screen must give half the height: 7.2 to 3.6 takes 12.8 to 6.4.
  director->InitializeScreenRatio(3.6f);
  EXPECT_FLOAT_EQ(director->ScreenWidthFactor(), 3.6f);
  EXPECT_FLOAT_EQ(director->ScreenHeightFactor(), 6.4f);
}

// Begin sets the flag, end and the swipes clear it, and Escape and Unknown leave it as it was.
// Every case starts with a begin, so a final true shows that the later input did not clear it.
TEST(SceneDirector, HoldingFlagFollowsTouchesAndSwipes) {
  struct Case {
    const char* name;
    std::vector<eInputType> inputs;
    bool holding;
  };
  const std::vector<Case> cases = {
      {"begin", {eInputType::BeginTouch}, true},
      {"begin then left swipe", {eInputType::BeginTouch, eInputType::LeftSwipe}, false},
      {"begin twice", {eInputType::BeginTouch, eInputType::BeginTouch}, true},
      {"begin then escape", {eInputType::BeginTouch, eInputType::Escape}, true},
      {"begin, end", {eInputType::BeginTouch, eInputType::EndTouch}, false},
      {"begin, down swipe", {eInputType::BeginTouch, eInputType::DownSwipe}, false},
      {"begin, right swipe", {eInputType::BeginTouch, eInputType::RightSwipe}, false},
      {"begin, unknown", {eInputType::BeginTouch, eInputType::Unknown}, true},
  };
  GameHarness game;
  SceneDirector* director = MakeDirector("Director");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One director serves all cases, so the flag and the recorded events of the previous case have
    // to be cleared first.
    director->SetIsHoldingTouch(false);
    game.ClearEvents();
    for (eInputType t : c.inputs) director->BroadcastInputNotification(t);
    EXPECT_EQ(director->IsHoldingTouch(), c.holding);
    size_t posted = 0;
    // Each comparison adds 0 or 1. For begin then escape the sum is 1, for begin twice it is 2,
    // since a repeated begin is posted again.
    for (eInputType t : c.inputs) posted += (t != eInputType::Escape && t != eInputType::Unknown);
    EXPECT_EQ(game.events().size(), posted) << "Escape and Unknown never reach the bus";

    director->SetIsHoldingTouch(false);
    game.ClearEvents();
    // The same inputs take the second way in, which must end with the same flag but leave the bus
    // silent.
    for (eInputType t : c.inputs) director->ToggleHoldingTouchByInput(t);
    EXPECT_EQ(director->IsHoldingTouch(), c.holding);
    EXPECT_TRUE(game.events().empty()) << "toggling posts nothing";
  }
}

TEST(SceneDirector, NewSceneBringsANewDirectorBusAndWorker) {
  GameHarness game;
  game->LoadScene(kInputTestScene);
  SceneDirector* first = SceneDirector::Instance();
  NotiCenter* firstBus = &SceneDirector::Notification();
  EXPECT_EQ(first->gameObject().name(), "Director");
  int oldHandlerCalls = 0;
  // This handler sits on the first scene's bus. The tap made after the scene change must not reach
  // it, which shows that the new director has a bus of its own.
  firstBus->AddObserver(Notifications::ScreenTouchDown, [&](int32_t, const NotiParams&) { ++oldHandlerCalls; });
  bool jobRan = false;
  DelegationWorker::CreateReservedJob(0.5f, [&] { jobRan = true; });
  int routineSteps = 0;
  // Returning true keeps the routine alive for another frame, so three steps make three calls.
  first->StartRoutine([&] {
    ++routineSteps;
    return true;
  });
  game->Step(3);
  EXPECT_EQ(routineSteps, 3);

  engine::SceneManager::LoadScene(kOtherTestScene);
  game->Step();  // the scene changes at the end of this frame
  // The old routine may still run in the frame that ends with the scene change, so its count is
  // taken after that frame and must then stand still.
  const int stepsInFirstScene = routineSteps;
  ASSERT_NE(game->Find("OtherDirector"), nullptr);
  EXPECT_EQ(game->Find("Director"), nullptr);
  EXPECT_EQ(SceneDirector::Instance()->gameObject().name(), "OtherDirector");
  EXPECT_FALSE(DelegationWorker::HasInstance()) << "pending jobs went with the old scene";
  game->Tap({300, 600});
  game->Step(30);
  EXPECT_EQ(oldHandlerCalls, 0);
  EXPECT_FALSE(jobRan);
  EXPECT_EQ(routineSteps, stepsInFirstScene) << "routines end with their director";
  ASSERT_FALSE(game.events().empty());
  EXPECT_EQ(game.events().back().bus, &SceneDirector::Notification());
  EXPECT_EQ(game.Codes(Notifications::ScreenTouchDown, Notifications::ScreenTouchUp),
            (std::vector<int32_t>{Notifications::ScreenTouchDown, Notifications::ScreenTouchUp}));
}

TEST(SceneDirector, AccessorsNameTheLatestDirectorAndNeverDangle) {
  GameHarness game;
  SceneDirector* older = MakeDirector("Older");
  SceneDirector* newer = MakeDirector("Newer");
  EXPECT_EQ(SceneDirector::Instance(), newer);
  // The older director is destroyed first, because its going must not clear an instance that
  // already names the newer one.
  engine::GameObject::Destroy(&older->gameObject());
  game->Step();
  EXPECT_EQ(SceneDirector::Instance(), newer) << "an older director going away leaves the current one";
  engine::GameObject::Destroy(&newer->gameObject());
  game->Step();
  EXPECT_EQ(SceneDirector::TryInstance(), nullptr);
  EXPECT_THROW(SceneDirector::Instance(), std::logic_error);
}

TEST(SceneDirector, DirectorWithoutInputSourceSaysSo) {
  GameHarness game;
  SceneDirector* director = MakeDirector("Lonely", false);
  EXPECT_EQ(director->Input(), nullptr);
  EXPECT_TRUE(game->log().Contains(engine::LogLevel::Warning, "[SceneDirector]no InputBroadcaster"));
  EXPECT_EQ(SceneDirector::Instance(), director);
}

TEST(SceneDirector, StartGameAndBackToIntroLoadTheirScenes) {
  GameHarness game;
  // Stand-ins for the real scenes, put back afterwards so the registry is left as found.
  struct Saved {
    std::string name;
    engine::SceneManager::Builder builder;
  };
  std::vector<Saved> saved;
  for (const char* name : {"Game", "Intro"}) {
    const engine::SceneManager::Builder* b = engine::SceneManager::FindBuilder(name);
    saved.push_back({name, b ? *b : engine::SceneManager::Builder()});
    engine::SceneManager::Register(name, [] { MakeDirector("Director"); });
  }
  game->LoadScene(kInputTestScene);
  SceneDirector::Instance()->StartGame();
  game->Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Game");
  SceneDirector::Instance()->BackToIntro();
  game->Step();
  EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Intro");
  for (Saved& s : saved) {
    if (s.builder)
      engine::SceneManager::Register(s.name, std::move(s.builder));
  }
}
