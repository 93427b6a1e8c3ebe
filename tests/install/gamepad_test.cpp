// Controller events turned into the stand-in finger's steps, without a device: the events are built here
// as SDL would deliver them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_gamepad.h"
#include "engine/input/input.h"

namespace {

using engine::GamepadMapper;
using engine::Vec2;
using Kind = engine::SdlBackend::GestureStep::Kind;
using Steps = std::deque<GamepadMapper::Step>;

// Where a gesture starts unless a test passes another point. It is not the origin, so a step that
// ignored the given position would show up: a right swipe has to end at 370, 384.
constexpr Vec2 kFrom{270, 384};

// SDL_Event is a union; clearing it first leaves the fields not set here at zero. Press and
// release both use the cbutton member, so the type is what tells them apart.
SDL_Event Button(Uint32 type, SDL_GameControllerButton button, SDL_JoystickID pad = 0) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}
SDL_Event Down(SDL_GameControllerButton b, SDL_JoystickID pad = 0) { return Button(SDL_CONTROLLERBUTTONDOWN, b, pad); }
SDL_Event Up(SDL_GameControllerButton b, SDL_JoystickID pad = 0) { return Button(SDL_CONTROLLERBUTTONUP, b, pad); }

// The value is narrowed to 16 bits, so callers must stay within -32768 to 32767.
SDL_Event Axis(SDL_GameControllerAxis axis, int value, SDL_JoystickID pad = 0) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

// For a removal SDL puts the controller's instance id in this field, the same id that its button
// and axis events carry.
SDL_Event Unplugged(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// Turns the queue into one string, so a single comparison checks the number and the order of the
// steps. A swipe reads "PMMR".
std::string Kinds(const Steps& steps) {
  std::string out;
  for (const auto& s : steps) out += s.kind == Kind::Press ? 'P' : s.kind == Kind::Move ? 'M' : 'R';
  return out;
}

struct Case {
  const char* what;
  std::vector<SDL_Event> events;
  std::string kinds;  // P press, M move, R release
  // The y axis points up here, so a swipe down ends at -100.
  Vec2 releasedAt;    // relative to kFrom
  // Whether at least one of the events makes Map() report the back key.
  bool back;
};

TEST(Gamepad, EachControlPlaysItsGesture) {
  constexpr auto A = SDL_CONTROLLER_BUTTON_A;
  // The d-pad and the stick play a whole gesture from a single event, whereas south needs its
  // release to finish the tap. In the diagonal case the y value of 15000 comes first and plays
  // nothing; the x value of 21000 then gives one swipe to the right.
  const std::vector<Case> cases = {
      {"south press and release taps", {Down(A), Up(A)}, "PR", {0, 0}, false},
      {"d-pad up taps", {Down(SDL_CONTROLLER_BUTTON_DPAD_UP)}, "PR", {0, 0}, false},
      {"d-pad left swipes left", {Down(SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, "PMMR", {-100, 0}, false},
      {"d-pad right swipes right", {Down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)}, "PMMR", {100, 0}, false},
      {"d-pad down swipes down", {Down(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, "PMMR", {0, -100}, false},
      {"stick left swipes left", {Axis(SDL_CONTROLLER_AXIS_LEFTX, -20000)}, "PMMR", {-100, 0}, false},
      {"stick right swipes right", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)}, "PMMR", {100, 0}, false},
      // SDL's stick y grows towards the player.
      {"stick pulled back swipes down", {Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000)}, "PMMR", {0, -100}, false},
      {"stick pushed up taps", {Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768)}, "PR", {0, 0}, false},
      {"a diagonal lean follows its larger side",
       {Axis(SDL_CONTROLLER_AXIS_LEFTY, 15000), Axis(SDL_CONTROLLER_AXIS_LEFTX, 21000)}, "PMMR", {100, 0}, false},
      {"a slight lean does nothing", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 12000)}, "", {0, 0}, false},
      {"the right stick does nothing", {Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767)}, "", {0, 0}, false},
      {"east button is the back key", {Down(SDL_CONTROLLER_BUTTON_B), Up(SDL_CONTROLLER_BUTTON_B)}, "", {0, 0}, true},
      {"back button is the back key", {Up(SDL_CONTROLLER_BUTTON_BACK)}, "", {0, 0}, true},
      {"the back key acts on release", {Down(SDL_CONTROLLER_BUTTON_B)}, "", {0, 0}, false},
      {"a south release with no press does nothing", {Up(A)}, "", {0, 0}, false},
      {"other buttons do nothing", {Down(SDL_CONTROLLER_BUTTON_X), Up(SDL_CONTROLLER_BUTTON_Y)}, "", {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new mapper for each case, since it remembers held buttons and leaning sticks.
    GamepadMapper mapper;
    Steps steps;
    bool back = false;
    // Map() stands on the left so that it runs for every event. With the operands swapped, the
    // events after a reported back key would be skipped.
    for (const SDL_Event& e : c.events) back = mapper.Map(e, kFrom, steps) || back;
    EXPECT_EQ(Kinds(steps), c.kinds);
    EXPECT_EQ(back, c.back);
    // Cases without a gesture leave the queue empty, and an empty deque has no front or back to
    // read.
    if (!steps.empty()) {
      EXPECT_EQ(steps.front().position, kFrom);
      EXPECT_EQ(steps.back().position, kFrom + c.releasedAt);
    }
  }
}

TEST(Gamepad, StickSwipesOncePerLeanAndAgainOnlyAfterComingBack) {
  GamepadMapper mapper;
  Steps steps;
  auto lean = [&](int x) { mapper.Map(Axis(SDL_CONTROLLER_AXIS_LEFTX, x), kFrom, steps); };
  lean(20000);
  lean(32767);  // held over
  // 12000 is too slight to start a swipe but too far out to count as centred. The stick therefore
  // stays spent, and the 25000 that follows adds nothing.
  lean(12000);  // eased, not back
  lean(25000);
  EXPECT_EQ(Kinds(steps), "PMMR");
  lean(3000);   // back near the centre
  lean(-25000);
  ASSERT_EQ(Kinds(steps), "PMMRPMMR");
  EXPECT_EQ(steps.back().position, (kFrom + Vec2{-100, 0}));
  // Each controller's stick is its own: one still leaning does not hold back another.
  mapper.Map(Axis(SDL_CONTROLLER_AXIS_LEFTY, 20000, 1), kFrom, steps);
  // The first controller still leans at -25000, yet the second adds a full swipe of its own.
  EXPECT_EQ(Kinds(steps), "PMMRPMMRPMMR");
}

TEST(Gamepad, HeldSouthButtonHoldsTheFingerAndSwipesWhenTheStickMoves) {
  GamepadMapper mapper;
  Steps steps;
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_A), kFrom, steps);
  // The finger stays down (the character crouches) until the button comes up.
  EXPECT_EQ(Kinds(steps), "P");
  EXPECT_TRUE(mapper.holding());
  // Up means nothing to a held finger; a sideways move swipes from where it is held, once.
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_DPAD_UP), Vec2{0, 0}, steps);
  // The point passed in is the origin on purpose: the held finger must swipe from where it went
  // down. The left press after it adds nothing, because this hold has used up its swipe.
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Vec2{0, 0}, steps);
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Vec2{0, 0}, steps);
  EXPECT_EQ(Kinds(steps), "PMM");
  // A second controller's finger waits for the first.
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_A, 1), kFrom, steps);
  // This release must be dropped along with its press, or it would lift the first controller's
  // finger.
  mapper.Map(Up(SDL_CONTROLLER_BUTTON_A, 1), kFrom, steps);
  EXPECT_EQ(Kinds(steps), "PMM");
  mapper.Map(Up(SDL_CONTROLLER_BUTTON_A), kFrom, steps);
  ASSERT_EQ(Kinds(steps), "PMMR");
  // The release lands where the swipe ended, at 370, 384, not at the kFrom passed with the button.
  EXPECT_EQ(steps.back().position, (kFrom + Vec2{100, 0}));
  EXPECT_FALSE(mapper.holding());
}

TEST(Gamepad, UnpluggingTheHoldingControllerLiftsTheFinger) {
  GamepadMapper mapper;
  Steps steps;
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_A, 3), kFrom, steps);
  // Another controller going away must not disturb the hold.
  mapper.Map(Unplugged(2), kFrom, steps);
  EXPECT_EQ(Kinds(steps), "P");
  // An unplugged controller sends no button release, so its removal has to end the press or the
  // finger would stay down for good.
  mapper.Map(Unplugged(3), kFrom, steps);
  EXPECT_EQ(Kinds(steps), "PR");
  EXPECT_FALSE(mapper.holding());
  // A controller plugged in later starts afresh.
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_A, 4), kFrom, steps);
  EXPECT_EQ(Kinds(steps), "PRP");
}

TEST(Gamepad, AFullQueueTakesNoNewGestureButAlwaysTheRelease) {
  GamepadMapper mapper;
  // Fills the queue to its limit. The steps themselves do not matter, just their number.
  Steps steps(GamepadMapper::kQueueLimit, {Kind::Move, kFrom});
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_DPAD_DOWN), kFrom, steps);
  mapper.Map(Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), kFrom, steps);
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_A), kFrom, steps);
  EXPECT_EQ(steps.size(), GamepadMapper::kQueueLimit);
  // A press that found no room must not count as a hold, or its button release would later queue a
  // release without a press.
  EXPECT_FALSE(mapper.holding());

  steps.clear();
  mapper.Map(Down(SDL_CONTROLLER_BUTTON_A), kFrom, steps);
  // The press is already queued, so this pads the queue behind it up to the limit while the finger
  // is down.
  steps.resize(GamepadMapper::kQueueLimit, {Kind::Move, kFrom});
  mapper.Map(Up(SDL_CONTROLLER_BUTTON_A), kFrom, steps);
  // The release goes in one past the limit, so the limit bounds new gestures and not the length of
  // the queue.
  ASSERT_EQ(steps.size(), GamepadMapper::kQueueLimit + 1);
  EXPECT_EQ(steps.back().kind, Kind::Release);
}

}  // namespace

namespace {

// The backend's event loop hands controller events to the gamepad and plays its steps as the pointer,
// one a frame, as it does the keyboard's.
TEST(Gamepad, TheWindowBackendPlaysControllerEventsAsThePointer) {
  // The last argument of 0 keeps a driver that is already set. SDL's dummy driver needs no
  // display.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  auto backend = engine::SdlBackend::Create({}, error);
  if (!backend) GTEST_SKIP() << "no window here: " << error;
  // Creating the window can queue events of its own; clearing them leaves the polls with just what
  // is pushed below.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  engine::InputState in;
  // Takes a copy because SDL_PushEvent wants a pointer it may write through. It returns 1 on
  // success, and 0 means that a filter dropped the event.
  auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };

  push(Down(SDL_CONTROLLER_BUTTON_A));
  backend->PollInput(in);
  EXPECT_TRUE(in.mouseDown);
  // mouseDown lasts for the one poll that saw the press, while mouseHeld stays on with no further
  // events.
  for (int frame = 0; frame < 3; ++frame) {
    backend->PollInput(in);
    EXPECT_TRUE(in.mouseHeld) << "frame " << frame;
    EXPECT_FALSE(in.mouseDown || in.mouseUp);
  }
  push(Up(SDL_CONTROLLER_BUTTON_A));
  backend->PollInput(in);
  EXPECT_TRUE(in.mouseUp);
  EXPECT_FALSE(in.mouseHeld);

  push(Up(SDL_CONTROLLER_BUTTON_B));
  backend->PollInput(in);
  EXPECT_TRUE(in.backKeyUp);
  // Like the press and the release, the back key is reported for a single poll.
  backend->PollInput(in);
  EXPECT_FALSE(in.backKeyUp);
}

}  // namespace
