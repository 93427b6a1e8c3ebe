// The bot in a real window: its gestures, pushed as mouse events on SDL's queue, reach the game through the
// window backend's own event polling exactly as the harness's pointer does; a run in the bot's window
// plays as it does without one; the back key or closing the window ends the runs. SDL's dummy video
// driver stands in for a display, and every frame advances the game by the fixed frame time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"
#include "tooling/autoplay/window_finger.h"
#include "engine/backend/headless/harness.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "engine/render/render_system.h"
#include "foundation/fsm/state_codes.h"
#include "world/player/player.h"
#include "tooling/dev/dev_scene.h"
#include "tooling/dev/test_scene_director.h"
#include "support_engine/shell.h"

namespace {

constexpr float kFrameSeconds = 1.f / 30.f;

struct PlayerAt {
  int state = 0;
  float x = 0, y = 0;
  bool operator==(const PlayerAt&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PlayerAt& p) {
  return out << "state " << p.state << " at (" << p.x << ", " << p.y << ")";
}

struct Played {
  std::vector<PlayerAt> frames;
  // Where the character stands at the start and a second after each gesture.
  PlayerAt start, tapped, held, hoppedRight, hoppedLeft, dropped;
};

// Every gesture the bot makes on the development scene, whose straight climb from the start meets
// nothing: a tap, a press held before its release, hops right and left, a drop.
Played PlayGestures(autoplay::Finger& finger) {
  Played played;
  // The scene's director takes the stage in its first frame, asking for 30 frames a second; the window
  // loop's pacing is not what this looks at, so its frames then come as fast as they are made.
  finger.Rest();
  engine::Engine::Get().time().targetFrameRate = 1000;
  auto* director = dynamic_cast<TestSceneDirector*>(SceneDirector::TryInstance());
  Player* player = director ? director->LinkedPlayer() : nullptr;
  if (!player) return played;
  const engine::ScreenSize screen = finger.Screen();
  const engine::Vec2 centre{screen.width * 0.5f, screen.height * 0.5f};
  auto now = [&] {
    const engine::Vec3 p = player->transform().position();
    return PlayerAt{player->StateCode(), p.x, p.y};
  };
  auto note = [&] { played.frames.push_back(now()); };
  auto rest = [&](PlayerAt& settled) {
    for (int i = 0; i < 30; ++i) {
      finger.Rest();
      note();
    }
    settled = now();
  };
  auto swipe = [&](engine::Vec2 by, PlayerAt& settled) {
    finger.Press(centre);
    note();
    finger.DragTo(centre + by);
    note();
    finger.Release();
    note();
    rest(settled);
  };
  rest(played.start);
  finger.Press(centre);
  note();
  finger.Release();
  note();
  rest(played.tapped);
  finger.Press(centre);
  note();
  for (int i = 0; i < 10; ++i) {
    finger.Hold();
    note();
  }
  finger.Release();
  note();
  rest(played.held);
  swipe({160, 0}, played.hoppedRight);
  swipe({-160, 0}, played.hoppedLeft);
  swipe({0, -160}, played.dropped);
  return played;
}

class BotWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    RegisterGame();
    RegisterTooling();
  }
};

}  // namespace

TEST_F(BotWindow, GesturesReachTheGameThroughTheWindowAsThroughTheHarness) {
  std::string error;
  std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::Create({}, error);
  if (!backend) GTEST_SKIP() << "no SDL video: " << error;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  const engine::ScreenSize screen = backend->screenSize();
  Played windowed;
  {
    testsupport::TempFolder data;
    engine::Paths::SetPersistentDataPath(data.path());
    engine::Preferences::Reload();
    engine::SdlBackend& sdl = *backend;
    engine::Engine engine(std::move(backend));
    auto& render = engine.GetSubsystem<engine::RenderSystem>();
    render.SetTarget(sdl.renderer());
    engine.LoadSceneNow(kDevSceneName);
    autoplay::WindowFinger finger(engine, sdl, kFrameSeconds);
    windowed = PlayGestures(finger);
    render.SetTarget(nullptr);
  }
  engine::Preferences::Reload();
  engine::Paths::SetPersistentDataPath({});

  engine::HarnessOptions options;
  options.frameSeconds = kFrameSeconds;
  options.screenWidth = screen.width;
  options.screenHeight = screen.height;
  Played headless;
  {
    engine::Harness harness(options);
    harness.LoadScene(kDevSceneName);
    autoplay::HarnessFinger finger(harness);
    headless = PlayGestures(finger);
  }

  ASSERT_FALSE(windowed.frames.empty());
  ASSERT_EQ(windowed.frames.size(), headless.frames.size());
  for (size_t i = 0; i < windowed.frames.size(); ++i)
    ASSERT_EQ(windowed.frames[i], headless.frames[i]) << "frame " << i;
  // And the gestures did what they are for: a window's y grows downwards, the pointer's upwards.
  const int idle = StateCodes::Player::Idle;
  for (const PlayerAt* p : {&windowed.tapped, &windowed.held, &windowed.hoppedRight, &windowed.hoppedLeft,
                            &windowed.dropped})
    EXPECT_EQ(p->state, idle) << *p;
  EXPECT_GT(windowed.tapped.y, windowed.start.y + 0.5f) << "the tap jumps";
  EXPECT_GT(windowed.held.y, windowed.tapped.y + 0.5f) << "a held press jumps on its release";
  EXPECT_GT(windowed.hoppedRight.x, windowed.held.x + 0.5f);
  EXPECT_LT(windowed.hoppedLeft.x, windowed.hoppedRight.x - 0.5f);
  EXPECT_LT(windowed.dropped.y, windowed.hoppedLeft.y - 0.5f) << "a swipe down drops";
}

TEST_F(BotWindow, ARunInTheWindowPlaysAsItDoesWithoutOne) {
  std::string error;
  std::unique_ptr<autoplay::WindowRuns> window = autoplay::WindowRuns::Open(error);
  if (!window) GTEST_SKIP() << "no SDL video: " << error;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  autoplay::RunOptions options;
  options.seed = 7;
  options.maxSeconds = 3;
  autoplay::RunResult windowed;
  ASSERT_TRUE(window->Play(options, windowed));
  const autoplay::RunResult headless = autoplay::PlayRun(options);
  EXPECT_EQ(autoplay::ToJson(windowed).dump(), autoplay::ToJson(headless).dump());
  EXPECT_EQ(windowed.frames, headless.frames);
  EXPECT_GT(windowed.floor, 2) << "the bot climbed in the window";
}

TEST_F(BotWindow, TheBackKeyOrClosingTheWindowEndsTheRunWithoutAResult) {
  std::string error;
  std::unique_ptr<autoplay::WindowRuns> window = autoplay::WindowRuns::Open(error);
  if (!window) GTEST_SKIP() << "no SDL video: " << error;
  SDL_Event escape{};
  escape.type = SDL_KEYUP;
  escape.key.keysym.sym = SDLK_ESCAPE;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // One window for both: the run the first event ended leaves it to the next.
  for (SDL_Event event : {escape, quit}) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    autoplay::RunOptions options;
    options.maxSeconds = 60;
    autoplay::RunResult result;
    result.seed = 12345;
    EXPECT_FALSE(window->Play(options, result)) << "event " << event.type;
    EXPECT_EQ(result.seed, 12345u) << "no result for a run cut short";
  }
}
