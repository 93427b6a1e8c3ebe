#pragma once
// The bot's finger: each frame it looks at the screen and moves the one pointer the way a player would
// (press, hold, drag past the swipe threshold, release), through the headless harness's pointer.
//
// Its play rests on what a crouch buys: a crouching character is safe from missiles, gas and monsters,
// and a finger already down when a jump lands makes it land crouching. So the finger stays down while
// it waits, lets go to jump when the landing floor will be clear for the short fall onto it, goes down
// again once the jump turns to fall, and drags sideways when a stone, a gap or a monster sits above.
#include <cstdint>

#include "autoplay/autoplay_view.h"

namespace engine {
class Harness;
}

namespace autoplay {

class Bot {
 public:
  explicit Bot(engine::Harness& harness);

  // Plays one frame: looks, then presses, holds, drags, releases or leaves the pointer alone. Exactly one
  // frame of the engine runs per call.
  void Tick();

  const View& view() const { return _view; }
  int gestures() const { return _gestures; }

 private:
  enum class eFinger : uint8_t { Up, Held, Swiped };

  // Whether a jump let go of now lands safely on the floor above; `x` is where it leaves from.
  // `throughStones`: a stone above is a blow to strike, not a wall.
  bool JumpIsSafe(float x, double delay, bool throughStones = false) const;
  // Whether a jump from `x` could ever land (a floor comes over it, no stone in the way, no monster).
  bool JumpCanLand(float x, bool throughStones = false) const;
  // `now`: also the missiles and gas of this moment; otherwise only what stays (floors, stones, monsters).
  bool HopIsSafe(float from, float to, bool now) const;
  static float HopTarget(float from, int direction);
  // -1 left, +1 right, 0 stay.
  int HopDirection() const;
  bool OnBalloonFloor() const;
  // A narrow floor a few floors up: time to be back in the middle.
  bool NarrowFloorAhead() const;

  void Press();
  // -1 left, +1 right, 0 down.
  void Drag(int direction);
  void Release();
  void Wait();

  engine::Harness& _harness;
  View _view;
  eFinger _finger = eFinger::Up;
  bool _startTapped = false;
  // Since when the crouch has waited for a way up; negative while it is not waiting.
  double _waitingSince = -1;
  int _gestures = 0;
};

}  // namespace autoplay
