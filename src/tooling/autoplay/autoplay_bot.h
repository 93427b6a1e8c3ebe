#pragma once
// The bot's finger: each frame it looks at the screen and moves the one pointer the way a player would
// (press, hold, drag past the swipe threshold, release), through a `Finger` (the headless harness's
// pointer, or mouse events on a real window).
//
// Its play rests on what a crouch buys: a crouching character is safe from missiles, gas and monsters,
// and a finger already down when a jump lands makes it land crouching. So the finger stays down while
// it waits, lets go to jump when the way up will be clear (the rise, where the head's ray turns the box
// back on at whatever it meets, and the short fall onto the floor above), goes down again once the jump
// turns to fall.
//
// Where to go comes from a short search over the floors in sight. Hops are a fixed length and stop at
// the walls, so from a wall the middle (where every narrow floor is) can never be reached again except by
// riding a moving floor; the search weighs a route's end by that. Moves are timed, so a route is dropped
// where the rising river would reach it first, and waiting for a moving floor to come over or for a
// vent's quiet spell costs a route its time. Stones, monsters and stopped missiles are walls on the way.
// When the best route's first move cannot be made now, a slightly worse one that can is taken, the more
// readily the longer the wait. Rhythms (a vent's phases, a monster's drops, a sign's lead on its missile,
// missile speeds) are learned by watching them.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "tooling/autoplay/autoplay_view.h"
#include "tooling/autoplay/finger.h"

namespace autoplay {

class Bot {
 public:
  explicit Bot(Finger& finger);

  // Plays one frame: looks, then presses, holds, drags, releases or leaves the pointer alone. Exactly one
  // frame of the engine runs per call.
  void Tick();
  // One frame with the finger up: lets go first if it is down. The run's end is watched this way.
  void Rest();

  // Called just before each engine frame the bot runs, after it has looked and decided; benchmarks use
  // it to time the frame apart from the bot's own thinking.
  void SetBeforeFrame(std::function<void()> hook) { _beforeFrame = std::move(hook); }

  // Nothing can hurt the character (a benchmark's climb with hazards kept off it): only the way up
  // counts, and the finger never waits for a missile, a vent or a monster.
  void SetHarmless(bool harmless) { _harmless = harmless; }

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
  // A drop from `x` to the floor below lands clear of what is there.
  bool DropIsSafe(float x) const;
  // Whether a vent's blast may cover [a, b] between now and `until` (scene time), as far as its rhythm
  // has been seen; `unknownCovers`: what to take of a vent whose quiet spell has not been seen whole.
  bool GasMayCover(const Seen& gas, float a, float b, double until, bool unknownCovers = true) const;
  // Whether a vent has been stopped in its phase (its present phase has long outlasted `phase` seconds).
  bool Frozen(const View::GasRhythm& rhythm, double phase) const;
  // Whether a vent's blast can reach [a, b] at all, as far as its own blasts or its look's tell.
  bool GasReaches(const Seen& gas, float a, float b) const;
  // Seconds a route waits, `at` seconds from now, before the vents on `floor` leave a landing at `x`
  // clear for a jump; negative when one stopped blowing over it never will.
  double GasWait(int floor, float x, double at) const;
  // A vent on this floor or the next blowing, or set to, over [from, to]: not even the river is worth it.
  bool Blowing(float from, float to) const;
  static float HopTarget(float from, int direction);
  // A missile's speed; for one not yet seen moving, the fastest seen so far (or the fastest there is).
  float MissileSpeed(const Seen& missile) const;
  // Whether the missile a warning sign announces may cover [a, b] between `t0` and `t1` from now.
  bool SignMayHit(const Seen& sign, double t0, double t1, float a, float b) const;
  // The balloon at the top of the course, once it is the next thing to jump onto.
  const Seen* BalloonInReach() const;

  // The way up through what stays put (floors and stones) on the floors in sight: hops are a fixed length
  // and stop at the walls, so only some places can be reached, and a narrow floor only from its middle.
  // Returns the first move of the route that climbs highest for the fewest moves.
  // Stay: no move helps. Ride: wait while the moving floor underfoot carries the character.
  enum class eMove : uint8_t { Stay, Jump, Strike, HopLeft, HopRight, Drop, Ride, Count };
  // Fills `_choices`: for each first move, the worth of the best route it begins (kNoRoute: none).
  void PlanMove() const;
  // Whether `move` can be made this frame without meeting anything that moves.
  bool SafeNow(eMove move, bool hurry) const;
  // `within`: seconds until the landing, for a floor that moves; negative: some time, the jump will wait.
  bool FloorUnder(int floor, float x, float foothold, double within) const;
  // Seconds until some floor on `floor` is under `x` (0: one is now), or negative for none in sight.
  double WaitForFloor(int floor, float x, float foothold) const;
  // The moving floor under `x` on `floor`, if any.
  const Seen* MovingUnder(int floor, float x) const;
  // The monster on `floor` whose box meets [a, b], if any; monsters mostly sit still, so routes go round.
  const Seen* MonsterIn(int floor, float a, float b) const;
  // Whether a monster stands in the way of a jump from `x` on `floor` made `after` seconds from now;
  // `now`: also one that may drop into it while the character is in the air.
  bool MonsterBarsJump(int floor, float x, bool now, double after) const;
  // Whether a monster may start down to the floor below before `until` (scene time).
  bool MayDrop(const Seen& monster, double until) const;
  // A missile stopped in the air over `floor` whose box meets [a, b], if any: a wall, like a stone.
  const Seen* StoppedMissileIn(int floor, float a, float b) const;
  // The stone on `floor` whose box meets [a, b], if any.
  const Seen* StoneIn(int floor, float a, float b) const;

  void Press();
  // -1 left, +1 right, 0 down.
  void Drag(int direction);
  void Release();
  void Wait();

  struct Step {
    int floor;
    float x;
    int cost;
    double seconds;
    eMove first;
  };
  mutable std::vector<Step> _steps;
  static constexpr int kNoRoute = -1000000;
  mutable std::array<int, static_cast<size_t>(eMove::Count)> _choices{};
  // When the finger last did something; how long the character has been waiting for its way up.
  double _lastGesture = 0;

  Finger& _finger;
  std::function<void()> _beforeFrame;
  View _view;
  eFinger _down = eFinger::Up;
  bool _startTapped = false;
  bool _harmless = false;
  int _gestures = 0;
};

}  // namespace autoplay
