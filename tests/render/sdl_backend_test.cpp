/*
 * Feeds synthetic events into SDL's own queue and checks the input state that the backend makes of
 * them. Each poll stands for one frame, so what matters is which events fall between two polls. A
 * press and a release that arrive together must still come out on separate frames, keys play as
 * pointer gestures, and positions turn from y down to y up. The last test runs a whole engine over
 * the backend, reads back a drawn pixel and clicks a button. A test skips itself when no backend
 * can be created.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "engine/app/engine.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    backend = SdlBackend::Create({}, error);
    // A skip raised in SetUp also keeps the test body from running, so the bodies use the backend
    // without a null check.
    if (!backend) GTEST_SKIP() << "no SDL video: " << error;
    // Events queued while the backend started, or left by an earlier test, would otherwise turn up
    // in the first poll.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    size = backend->screenSize();
  }
  void Key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
  void Mouse(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  // x and y are fractions of the window, with y down, as SDL gives them. The finger id is the same
  // in every call, so down, motion and up belong to one touch.
  void Finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  // The same state goes into every poll, as one frame follows another. The returned copy lets a
  // test keep a frame and compare it with a later one.
  InputState Poll() {
    backend->PollInput(state);
    return state;
  }
  std::unique_ptr<SdlBackend> backend;
  InputState state;
  ScreenSize size;
};

}  // namespace

TEST_F(SdlInput, KeysPlayPointerGesturesOverSeveralFrames) {
  struct Case {
    SDL_Keycode key;
    // Counts the press and release frames too: 4 makes the inner loop check two held frames
    // between them, 2 makes it check none.
    int frames;
    Vec2 travel;
  } cases[] = {{SDLK_SPACE, 2, {0, 0}}, {SDLK_UP, 2, {0, 0}}, {SDLK_LEFT, 4, {-100, 0}},
               {SDLK_RIGHT, 4, {100, 0}}, {SDLK_DOWN, 4, {0, -100}}};
  for (auto& c : cases) {
    // Both key events are queued before the first poll, so the length of the gesture can't come
    // from how long the key was held.
    Key(c.key, true);
    Key(c.key, false);
    InputState first = Poll();
    EXPECT_TRUE(first.mouseDown) << c.key;
    EXPECT_TRUE(first.mouseHeld);
    Vec2 start = first.mousePosition;
    for (int i = 1; i < c.frames - 1; ++i) {
      InputState mid = Poll();
      EXPECT_TRUE(mid.mouseHeld && !mid.mouseDown && !mid.mouseUp) << c.key << " frame " << i;
    }
    InputState last = Poll();
    EXPECT_TRUE(last.mouseUp) << c.key;
    EXPECT_FALSE(last.mouseHeld);
    EXPECT_EQ(last.mousePosition - start, c.travel) << c.key;
    EXPECT_FALSE(Poll().mouseUp) << "one-frame events do not repeat";
  }
}

// A phone browser's mouse and keyboard play as the finger does, since the game reads touches there.
TEST(SdlPhoneInput, ThePointerAndTheKeyboardPlayATouch) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  SdlBackend::Options options;
  options.platform = Platform::Phone;
  options.canQuit = false;
  auto backend = SdlBackend::Create(options, error);
  if (!backend) GTEST_SKIP() << "no SDL video: " << error;
  EXPECT_EQ(backend->platform(), Platform::Phone);
  EXPECT_FALSE(backend->canQuit());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  InputState in;
  auto push = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  push(SDL_MOUSEBUTTONDOWN, 100, 200);
  backend->PollInput(in);
  ASSERT_EQ(in.touchCount, 1);
  EXPECT_EQ(in.firstTouch.phase, TouchPhase::Began);
  EXPECT_EQ(in.firstTouch.position, in.mousePosition);
  // The move from x 100 to 160 shows for one frame only; the next poll has no event and must find
  // the same touch Stationary.
  push(SDL_MOUSEMOTION, 160, 200);
  backend->PollInput(in);
  EXPECT_EQ(in.firstTouch.phase, TouchPhase::Moved);
  EXPECT_EQ(in.firstTouch.position, in.mousePosition);
  backend->PollInput(in);
  EXPECT_EQ(in.firstTouch.phase, TouchPhase::Stationary) << "a held pointer that does not move";
  push(SDL_MOUSEBUTTONUP, 160, 200);
  backend->PollInput(in);
  EXPECT_EQ(in.firstTouch.phase, TouchPhase::Ended);
  backend->PollInput(in);
  EXPECT_EQ(in.touchCount, 0);

  // The keyboard's swipe: a press, two moves and a release, each a frame of the touch too.
  SDL_Event key{};
  // No key-up is pushed in this test: the one press has to carry the whole four-frame swipe.
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_RIGHT;
  SDL_PushEvent(&key);
  const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended};
  Vec2 start;
  for (size_t i = 0; i < std::size(expected); ++i) {
    backend->PollInput(in);
    ASSERT_EQ(in.touchCount, 1) << "frame " << i;
    EXPECT_EQ(in.firstTouch.phase, expected[i]) << "frame " << i;
    if (i == 0) start = in.firstTouch.position;
  }
  EXPECT_EQ(in.firstTouch.position - start, Vec2(100, 0));
}

TEST_F(SdlInput, BackKeyAndQuit) {
  Key(SDLK_ESCAPE, true);
  EXPECT_FALSE(Poll().backKeyUp) << "the back key counts when released";
  Key(SDLK_ESCAPE, false);
  EXPECT_TRUE(Poll().backKeyUp);
  EXPECT_FALSE(Poll().backKeyUp);
  Key(SDLK_AC_BACK, false);
  EXPECT_TRUE(Poll().backKeyUp);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Poll();
  EXPECT_TRUE(backend->QuitRequested());
}

TEST_F(SdlInput, AClickWithinOneFrameStillGivesAPressFrameAndAReleaseFrame) {
  Mouse(true, 10, 20);
  Mouse(false, 10, 20);
  InputState a = Poll();
  EXPECT_TRUE(a.mouseDown);
  EXPECT_FALSE(a.mouseUp);
  EXPECT_EQ(a.mousePosition, Vec2(10, static_cast<float>(size.height) - 20)) << "y up from the bottom";
  InputState b = Poll();
  EXPECT_TRUE(b.mouseUp);
  EXPECT_FALSE(b.mouseDown);
}

// A quick flick: its press, its moves and its release reach one poll. The press frame tells where the press
// went down though the pointer has moved on, and only that frame does.
TEST_F(SdlInput, AFlickWithinOneFrameKeepsWhereItsPressWentDown) {
  // Both rounds share one backend and state, so the second poll of the mouse round must bring the
  // pointer up before the finger round starts.
  for (bool finger : {false, true}) {
    SCOPED_TRACE(finger ? "finger" : "mouse");
    if (finger) {
      Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
      Finger(SDL_FINGERMOTION, 0.6f, 0.5f);
      Finger(SDL_FINGERMOTION, 0.7f, 0.5f);
      Finger(SDL_FINGERUP, 0.7f, 0.5f);
    } else {
      Mouse(true, 100, 200);
      SDL_Event move{};
      move.type = SDL_MOUSEMOTION;
      move.motion.x = 180;
      move.motion.y = 200;
      SDL_PushEvent(&move);
      Mouse(false, 180, 200);
    }
    InputState pressed = Poll();
    ASSERT_TRUE(pressed.mouseDown);
    ASSERT_TRUE(pressed.pressPosition.has_value());
    EXPECT_LT(pressed.pressPosition->x, pressed.mousePosition.x) << "the pointer moved on within the frame";
    InputState released = Poll();
    EXPECT_TRUE(released.mouseUp);
    EXPECT_FALSE(released.pressPosition.has_value());
  }
}

TEST_F(SdlInput, TheFirstFingerIsTheTouchAndDrivesThePointer) {
  Finger(SDL_FINGERDOWN, 0.25f, 0.75f);
  InputState a = Poll();
  ASSERT_EQ(a.touchCount, 1);
  EXPECT_EQ(a.firstTouch.phase, TouchPhase::Began);
  EXPECT_FLOAT_EQ(a.firstTouch.position.x, size.width * 0.25f);
  // 0.75 of the height down from the top is 0.25 up from the bottom.
  EXPECT_FLOAT_EQ(a.firstTouch.position.y, size.height * 0.25f);
  EXPECT_TRUE(a.mouseDown);
  EXPECT_EQ(Poll().firstTouch.phase, TouchPhase::Stationary);
  Finger(SDL_FINGERMOTION, 0.5f, 0.75f);
  InputState b = Poll();
  EXPECT_EQ(b.firstTouch.phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(b.mousePosition.x, size.width * 0.5f);
  Finger(SDL_FINGERUP, 0.5f, 0.75f);
  InputState c = Poll();
  EXPECT_EQ(c.firstTouch.phase, TouchPhase::Ended);
  EXPECT_EQ(c.touchCount, 1) << "the ending touch is still reported in its last frame";
  EXPECT_TRUE(c.mouseUp);
  EXPECT_EQ(Poll().touchCount, 0);
}


TEST(SdlWindow, TheWindowPathDrawsTheDevelopmentSceneAndAnswersClicks) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto backend = SdlBackend::Create({}, error);
  if (!backend) GTEST_SKIP() << "no SDL video: " << error;
  RegisterGame();
  RegisterTooling();
  ASSERT_TRUE(SceneManager::IsRegistered("DevRender"));
  // The backend is moved into the engine below, which leaves the local pointer null, so the raw
  // pointer and the renderer are taken first.
  SdlBackend* sdl = backend.get();
  SDL_Renderer* renderer = sdl->renderer();
  Engine engine(std::move(backend));
  engine.GetSubsystem<RenderSystem>().SetTarget(renderer);
  engine.LoadSceneNow("DevRender");
  engine.RunFrames(3, 1.f / 30.f);
  ScreenSize size = sdl->screenSize();
  ASSERT_GT(size.width, 0);
  // The camera's clear colour shows in a corner of what the window presents.
  Uint32 pixel = 0;
  // Pixels are read with y down, so height - 1 is the bottom row. One pixel is 4 bytes, which is
  // also the pitch passed. RGBA8888 puts red in the top byte, so the expected value is red 0x3A,
  // green 0x34, blue 0x54 and full alpha.
  SDL_Rect corner{0, size.height - 1, 1, 1};
  SDL_RenderReadPixels(renderer, &corner, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
  EXPECT_EQ(pixel, 0x3A3454FFu);
  // A click on the button, as SDL reports it in window coordinates (y down).
  int ww = 0, wh = 0;
  SDL_GetWindowSize(sdl->window(), &ww, &wh);
  auto* label = GameObject::Find("Canvas/TapButton/Label");
  ASSERT_NE(label, nullptr);
  // Press and release are queued together and come out on a frame each, so the frames run
  // afterwards have to cover both.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = ww / 2;
    // This is 300/1280 of the window height up from the bottom, written with y down: a window 640
    // high gives 640 - 150 = 490. Multiplying before dividing matters, since 300 / 1280 alone is 0
    // in integers.
    e.button.y = wh - wh * 300 / 1280;
    SDL_PushEvent(&e);
  }
  engine.RunFrames(3, 1.f / 30.f);
  EXPECT_EQ(label->GetComponent<Text>()->text, "Tapped 1");
  // Detaches the render system while the renderer still exists, since the backend that owns it
  // went into the engine.
  engine.GetSubsystem<RenderSystem>().SetTarget(nullptr);
}
