#include "tooling/autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "services/input/input_broadcaster.h"
#include "engine/time/time.h"
#include "world/player/player.h"
#include "world/player/player_tuning.h"
#include "play/directors/game_scene_director.h"
#include "play/directors/scene_director.h"

namespace autoplay {
namespace {

using Codes = StateCodes::Player;
using State = GameSceneDirector::eGameState;

// A climb from the let-go: the box is off while rising, back on from the top of the jump (about 0.40 s)
// to the landing (about 0.57 s). The window is widened for a landing a frame late.
constexpr double kFallFrom = 0.33, kFallTo = 0.72;
constexpr double kLanding = 0.57;
// Room either side of the head's ray for a missile crossing it during the rise.
constexpr float kRayRoom = 0.0f;
// How long the body takes to leave the height of its own floor's vent, rising or dropping.
constexpr double kLeavingFloor = 0.3;
// How long the character stands at the height of a missile on its own floor as it jumps.
constexpr double kStandingUp = 0.2;
// A moving floor's speed changes under way; a landing on one must be this far inside it.
constexpr float kMovingFoothold = 0.1f;
// A hop: about 0.27 s in the air and a frame or two to settle, one hop place sideways.
constexpr double kHopSeconds = 0.45;
constexpr float kHopReach = PlayerTuning::HopDistance;
// Half the character's box and a margin for the jitter of what it meets.
constexpr float kHalfWidth = PlayerTuning::ColliderSize.x * 0.5f;
constexpr float kBodyHeight = PlayerTuning::ColliderSize.y;
constexpr float kMargin = 0.2f;
// A stone's box is exact, so only a sliver of room. The head's rays (the middle and both shoulders, a
// little inside the box) strike what they meet; a box that merely brushes a stone's side outside the
// shoulders comes down beside it, above its centre, which kills.
constexpr float kStoneRoom = 0.02f;
constexpr float kStrikeInset = 0.04f;
// How far past a floor's end the middle of the character may be and still land on it.
constexpr float kFoothold = 0.2f;
// A hop lands only this far inside a floor's end.
constexpr float kHopLanding = 0.15f;
// A drop through the floor lands this long after the swipe.
constexpr double kDropSeconds = 0.4;
// How long a route's moves take, for the river's sake: a jump from the let-go to the next crouch, a
// stone's blows, a wait on a moving floor.
constexpr double kJumpSeconds = 0.7, kStrikeSeconds = 2.8, kRideSeconds = 1.0;
// The river rises no slower than this while it rises at all, and a route's places must stay this far
// above where it will be.
constexpr float kRiverSlowest = 1.f;
constexpr float kRiverSafety = 0.8f;
// The route looks this many floors up, and gives up on routes longer than this many moves.
constexpr int kPlanFloors = 5;
constexpr int kMaxPlanCost = 14;
constexpr size_t kMaxSteps = 400;
constexpr int kPlanFloorsDown = 3;
// A moving floor may carry the character to any of these places (every kRideStep up to kRideSpan).
constexpr float kRideStep = 0.25f, kRideSpan = 3.25f;
// A harmless climb keeps no more than this ahead of the river.
constexpr float kHarmlessLead = 16.f;
// With the river this close below the feet any way up will do.
constexpr float kRiverNear = 3.f;
// A stone takes a few blows, each one a jump that comes back down.
constexpr int kStrikeCost = 4;
// How far a moving floor is taken to sweep beyond where it is now.
constexpr float kMovingReach = 1.f;
// Where moving floors turn back, beyond the walls; a route waits no longer than this for one.
constexpr float kMovingTurnX = 4.5f;
constexpr double kLongestFloorWait = 6.0;
// Near enough to a place the hops reach (the middle, a hop either side of it) to count as there: the
// narrowest floor still takes a character this far from its middle.
constexpr float kOnLine = 0.45f;
// What a route's end is worth: ten a floor, less a little beside the middle and two and a half floors
// off the hops' line.
constexpr int kFloorWorth = 10, kBesideMiddle = 3, kOffLine = 25;
// A monster jitters and drops; room to spare around it.
constexpr float kMonsterRoom = 0.5f;
constexpr float kMonsterBelow = 0.3f;
constexpr float kMonsterBeside = 0.1f;
// A monster faster than its own jitter is riding a moving floor.
constexpr float kJitterSpeed = 0.5f;
// A monster's drop takes about this long, and its next drop is taken to come this much early.
constexpr double kMonsterDropSeconds = 0.5, kMonsterSpare = 0.4;
// A vent's quiet phase is taken to end this much later than it did last time: its blast spreads a moment
// after the vent starts.
constexpr double kGasSpare = -0.1;
// A vent whose phase has lasted this many times its usual length has been stopped.
constexpr double kFrozenPhases = 1.6;
// What a route reckons to wait for a vent whose rhythm has not been seen.
constexpr double kUnknownGasWait = 2.0;
// How long a wait costs a floor of the route's worth.
constexpr double kWaitPerFloor = 1.0;
// Where the river is close enough that waiting is the larger risk.
constexpr float kRiverUrgency = 2.0f;
// A missile seen for one frame has no speed yet; this fast is the worst the tower sends.
constexpr float kUnknownMissileSpeed = 10.f;
// Room on the fastest missile seen so far: the next may fly a little faster.
constexpr float kSeenSpeedSpare = 1.25f;
// A warning sign goes up about a second before its missile sets off; half its length.
constexpr double kSignLead = 1.0, kSignSpare = 0.25;
constexpr float kMissileHalf = 0.35f, kSpawnBeyondSign = 1.f;

// Where the side walls stand, as far as a vent's blast is concerned.
constexpr float kWallX = 3.6f;

// Does an object moving at `speed` cover [a, b] at some moment of [t0, t1]?
bool SweptOverlap(const Box& box, float speed, double t0, double t1, float a, float b) {
  const float d0 = static_cast<float>(speed * t0), d1 = static_cast<float>(speed * t1);
  return box.right + std::max(d0, d1) > a && box.left + std::min(d0, d1) < b;
}

// Whether a jump from `x` meets a stone above with one of the head's rays.
bool Strikes(const Box& stone, float x) {
  return stone.OverlapsX(x - kHalfWidth + kStrikeInset, x + kHalfWidth - kStrikeInset);
}


}  // namespace

Bot::Bot(Finger& finger) : _finger(finger) {}

float Bot::MissileSpeed(const Seen& s) const {
  // One seen standing still has been stopped where it is.
  if (s.speedX != 0 || s.tracked) return s.speedX;
  const float speed = _view.missileSpeed() > 0 ? _view.missileSpeed() * kSeenSpeedSpare : kUnknownMissileSpeed;
  return s.active ? speed : -speed;
}

bool Bot::SignMayHit(const Seen& sign, double t0, double t1, float a, float b) const {
  // Its missile sets off from beyond the sign, off the screen's edge, about a second after the sign went
  // up; the box below runs from there to the sign, so it holds the missile whenever it leaves.
  const double early = sign.since + kSignLead - kSignSpare - _view.now();
  const double late = sign.since + kSignLead + kSignSpare - _view.now();
  const float at = sign.box.centreX(), from = at + (at < 0 ? -kSpawnBeyondSign : kSpawnBeyondSign);
  const Box missile{std::min(at, from) - kMissileHalf, std::max(at, from) + kMissileHalf, sign.box.bottom, sign.box.top};
  Seen flying = sign;
  flying.speedX = 0;
  const float speed = MissileSpeed(flying);
  return SweptOverlap(missile, speed, std::max(0.0, t0 - late), std::max(0.0, t1 - early), a, b);
}

bool Bot::GasReaches(const Seen& gas, float a, float b) const {
  if (gas.box.OverlapsX(a, b)) return true;
  const View::GasRhythm* rhythm = _view.RhythmOf(gas.object);
  if (rhythm && rhythm->reachKnown) return rhythm->reachRight + kMargin >= a && rhythm->reachLeft - kMargin <= b;
  // Not seen blowing yet: as far as vents that look like it have reached.
  if (const float reach = _view.GasKindReach(gas.object); reach > 0) {
    const bool right = gas.box.centreX() > 0;
    const float from = right ? kWallX - reach - kMargin : -kWallX, to = right ? kWallX : -kWallX + reach + kMargin;
    return to >= a && from <= b;
  }
  return true;
}

bool Bot::GasMayCover(const Seen& gas, float a, float b, double until, bool unknownCovers) const {
  if (gas.box.OverlapsX(a, b)) return true;
  if (!GasReaches(gas, a, b)) return false;
  const View::GasRhythm* rhythm = _view.RhythmOf(gas.object);
  if (!rhythm) return unknownCovers;
  // Set but not yet spread: the blast is a frame away.
  if (gas.active) return true;
  // A vent blows as long as it rests, so one whole phase of either kind gives the rhythm.
  const double quiet = rhythm->quiet > 0 ? rhythm->quiet : rhythm->blowing;
  if (quiet <= 0) return unknownCovers;
  if (Frozen(*rhythm, quiet)) return false;
  return rhythm->since + quiet < until + kGasSpare;
}

bool Bot::Frozen(const View::GasRhythm& rhythm, double phase) const {
  // A skill can stop a vent in whatever phase it is in, for good.
  return _view.now() - rhythm.since > phase * kFrozenPhases;
}

double Bot::GasWait(int floor, float x, double at) const {
  const float a = x - kHalfWidth - kMargin, b = x + kHalfWidth + kMargin;
  double wait = 0;
  for (const Seen& s : _view.seen()) {
    if (s.kind != eSeen::Gas || s.floor != floor || !GasReaches(s, a, b)) continue;
    const View::GasRhythm* rhythm = _view.RhythmOf(s.object);
    const double phase = rhythm ? (rhythm->quiet > 0 ? rhythm->quiet : rhythm->blowing) : 0;
    if (phase <= 0) {
      wait = std::max(wait, kUnknownGasWait);
      continue;
    }
    if (Frozen(*rhythm, phase)) {
      if (s.active) return -1;
      continue;
    }
    // Where the vent's rhythm stands `at` seconds from now, and how long until a quiet spell that holds
    // a jump's landing.
    const double cycle = 2 * phase;
    double t = std::fmod(std::max(0.0, _view.now() + at - rhythm->since), cycle);
    if (s.active) t = std::fmod(t + phase, cycle);
    const double quietLeft = phase - t;
    if (quietLeft > kFallTo + kGasSpare) continue;
    wait = std::max(wait, quietLeft > 0 ? quietLeft + phase : cycle - t);
  }
  return wait;
}

bool Bot::Blowing(float from, float to) const {
  const int floor = _view.player().floor;
  const float a = std::min(from, to) - kHalfWidth - kMargin, b = std::max(from, to) + kHalfWidth + kMargin;
  for (const Seen& s : _view.seen()) {
    if (s.kind != eSeen::Gas || (s.floor != floor && s.floor != floor + 1)) continue;
    if (s.box.OverlapsX(a, b)) return true;
    const View::GasRhythm* rhythm = _view.RhythmOf(s.object);
    const bool reaches = !rhythm || !rhythm->reachKnown || (rhythm->reachRight > a && rhythm->reachLeft < b);
    if (s.active && reaches) return true;
  }
  return false;
}

const Seen* Bot::BalloonInReach() const {
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Balloon) return _view.FloorOf(s.box.bottom) <= _view.player().floor + 1 ? &s : nullptr;
  return nullptr;
}

bool Bot::JumpCanLand(float x, bool throughStones) const {
  const int above = _view.player().floor + 1;
  const float a = x - kHalfWidth - kMargin, b = x + kHalfWidth + kMargin;
  bool floor = false;
  for (const Seen& s : _view.seen()) {
    switch (s.kind) {
      case eSeen::Balloon:
        if (BalloonInReach() && s.box.OverlapsX(x - kHalfWidth, x + kHalfWidth)) floor = true;
        break;
      case eSeen::Floor:
        if (s.floor != above) break;
        // A moving floor comes over any place short of the walls sooner or later.
        if (s.speedX != 0 ? std::fabs(x) < 3.f : s.box.left < x + kFoothold && s.box.right > x - kFoothold) floor = true;
        break;
      case eSeen::Missile:
        // One stopped in the air is there for good.
        if (s.floor == above && s.tracked && s.speedX == 0 && s.box.OverlapsX(a, b)) return false;
        break;
      case eSeen::Stone: {
        if (s.floor != above || !s.box.OverlapsX(x - kHalfWidth - kStoneRoom, x + kHalfWidth + kStoneRoom)) break;
        const bool struck = Strikes(s.box, x);
        // A broken stone flies off over the floor; coming down onto it kills.
        if (_harmless && !struck) break;
        if (!throughStones || s.active || !struck) return false;
        break;
      }
      default: break;
    }
  }
  return floor && !MonsterBarsJump(above - 1, x, true, 0);
}

bool Bot::MonsterBarsJump(int floor, float x, bool now, double after) const {
  const int above = floor + 1;
  const float feet = _view.player().feet + static_cast<float>(floor - _view.player().floor) * _view.FloorInterval();
  const float a = x - kHalfWidth - kMargin, b = x + kHalfWidth + kMargin;
  for (const Seen& s : _view.seen()) {
    // Harmless, a monster only bars the way where the head's ray meets it on the way up: the box comes
    // back on there and the floor above stops the rise.
    if (_harmless) {
      if (s.kind == eSeen::Monster && s.box.OverlapsX(x - kRayRoom, x + kRayRoom) && s.box.top > feet &&
          s.box.bottom < feet + _view.FloorInterval() + kBodyHeight)
        return true;
      continue;
    }
    if (s.kind != eSeen::Monster || s.box.top <= feet - kMonsterBelow || s.floor > above + 1) continue;
    // One beside the crouch, or one just dropped past the feet, is in the way as the jump starts; one
    // on the landing floor is met by the head's ray; one a floor higher only if it comes down first.
    const float room = s.floor < above ? kMonsterBeside : kMonsterRoom;
    // One riding a moving floor goes where the floor goes.
    const float shift = std::fabs(s.speedX) > kJitterSpeed ? static_cast<float>(s.speedX * after) : 0.f;
    if (!s.box.OverlapsX(a - room - shift, b + room - shift)) continue;
    if (s.floor <= above || (now && MayDrop(s, _view.now() + kFallTo + kMonsterDropSeconds))) return true;
  }
  return false;
}

bool Bot::JumpIsSafe(float x, double delay, bool throughStones) const {
  if (!JumpCanLand(x, throughStones)) return false;
  if (BalloonInReach() || _harmless) return true;
  const int above = _view.player().floor + 1;
  const float a = x - kHalfWidth - kMargin, b = x + kHalfWidth + kMargin;
  const double t0 = delay + kFallFrom, t1 = delay + kFallTo, now = _view.now();
  bool landing = false;
  for (const Seen& s : _view.seen()) {
    // Standing up out of the crouch meets a missile flying past at head height; rising out of a blast
    // on this floor, the head's ray meets the vent's cloud and turns the box back on inside it.
    if (s.floor == above - 1 && s.kind == eSeen::Missile && SweptOverlap(s.box, MissileSpeed(s), 0, delay + kStandingUp, a, b))
      return false;
    if (s.floor == above - 1 && s.kind == eSeen::Gas && GasMayCover(s, a, b, now + delay + kLeavingFloor)) return false;

    if (s.floor != above) continue;
    switch (s.kind) {
      case eSeen::Floor: {
        // A moving floor's speed changes on the way: well inside it, or no landing.
        const float shift = static_cast<float>(s.speedX * (delay + kLanding));
        const float foothold = s.speedX != 0 ? -kMovingFoothold : kFoothold;
        if (s.box.left + shift < x + foothold && s.box.right + shift > x - foothold) landing = true;
        break;
      }
      case eSeen::Missile:
        // Rising, the box is off but the head's ray still meets a missile and turns the box back on.
        if (SweptOverlap(s.box, MissileSpeed(s), delay, t0, x - kRayRoom, x + kRayRoom) ||
            SweptOverlap(s.box, MissileSpeed(s), t0, t1, a, b))
          return false;
        break;
      case eSeen::Sign:
        if (SignMayHit(s, delay, t1, a, b)) return false;
        break;
      case eSeen::Gas:
        if (GasMayCover(s, a, b, now + t1)) return false;
        break;
      default: break;
    }
  }
  return landing;
}

bool Bot::DropIsSafe(float x) const {
  if (_harmless) return true;
  const int below = _view.player().floor - 1;
  const float a = x - kHalfWidth - kMargin, b = x + kHalfWidth + kMargin;
  for (const Seen& s : _view.seen()) {
    // Leaving this floor, the body stands up through its vent's cloud and its missiles' height.
    if (s.floor == below + 1 && s.kind == eSeen::Gas && GasMayCover(s, a, b, _view.now() + kLeavingFloor)) return false;
    if (s.floor == below + 1 && s.kind == eSeen::Missile && SweptOverlap(s.box, MissileSpeed(s), 0, kLeavingFloor, a, b))
      return false;
    if (s.floor == below + 1 && s.kind == eSeen::Sign && SignMayHit(s, 0, kLeavingFloor, a, b)) return false;
    if (s.floor != below) continue;
    if (s.kind == eSeen::Gas && GasMayCover(s, a, b, _view.now() + kDropSeconds)) return false;
    if (s.kind == eSeen::Missile && SweptOverlap(s.box, MissileSpeed(s), 0, kDropSeconds + 0.2, a, b)) return false;
    if (s.kind == eSeen::Sign && SignMayHit(s, 0, kDropSeconds + 0.2, a, b)) return false;
    if (s.kind == eSeen::Monster && s.box.OverlapsX(a - kMonsterRoom, b + kMonsterRoom)) return false;
  }
  return true;
}

bool Bot::HopIsSafe(float from, float to, bool now) const {
  const int floor = _view.player().floor;
  const float a = std::min(from, to) - kHalfWidth - kMargin, b = std::max(from, to) + kHalfWidth + kMargin;
  const double time = _view.now();
  bool lands = false;
  for (const Seen& s : _view.seen()) {
    switch (s.kind) {
      case eSeen::Floor: {
        if (s.floor != floor) break;
        // A moving floor may turn back while the character is in the air: it must be under the landing
        // whichever way it goes.
        const float shift = static_cast<float>(std::fabs(s.speedX) * kHopSeconds);
        if (s.box.left + shift < to - kHopLanding && s.box.right - shift > to + kHopLanding) lands = true;
        break;
      }
      case eSeen::Missile:
        if (now && s.floor == floor && SweptOverlap(s.box, MissileSpeed(s), 0, kHopSeconds, a, b)) return false;
        break;
      case eSeen::Sign:
        if (now && s.floor == floor && SignMayHit(s, 0, kHopSeconds, a, b)) return false;
        break;
      case eSeen::Stone:
        // A stone on the same floor is a wall, and running into it mid-hop kills (a harmless body passes).
        if (!_harmless && s.floor == floor && s.box.OverlapsX(a + kMargin - kStoneRoom, b - kMargin + kStoneRoom)) return false;
        break;
      case eSeen::Monster: {
        if (_harmless || !s.box.OverlapsX(a - kMonsterRoom, b + kMonsterRoom)) break;
        // By height, not by floor: one on its way down spans two floors. One dropping, or one above that
        // may drop before the hop is over, comes a floor lower.
        const float feet = _view.player().feet;
        float bottom = s.box.bottom;
        if (s.dropping || (now && MayDrop(s, time + kHopSeconds + kMonsterDropSeconds))) bottom -= _view.FloorInterval();
        if (bottom < feet + kBodyHeight && s.box.top > feet) return false;
        break;
      }
      case eSeen::Gas:
        if (now && s.floor == floor && GasMayCover(s, a, b, time + kHopSeconds)) return false;
        break;
      default: break;
    }
  }
  return lands;
}

float Bot::HopTarget(float from, int direction) {
  return std::clamp(from + static_cast<float>(direction) * kHopReach, -PlayerTuning::AllowedPositionX,
                    PlayerTuning::AllowedPositionX);
}

double Bot::WaitForFloor(int floor, float x, float foothold) const {
  double best = -1;
  for (const Seen& s : _view.seen()) {
    if (s.kind != eSeen::Floor || s.floor != floor) continue;
    double wait = -1;
    if (s.box.left < x + foothold && s.box.right > x - foothold) {
      wait = 0;
    } else if (s.speedX != 0) {
      // A moving floor comes over sooner or later: at once if it is on its way here, after its turn
      // beyond the wall if it is going the other way.
      const float speed = std::fabs(s.speedX);
      const bool rightOfX = s.box.left >= x + foothold;
      const float gap = rightOfX ? s.box.left - (x + foothold) : (x - foothold) - s.box.right;
      const bool coming = rightOfX ? s.speedX < 0 : s.speedX > 0;
      const float turn = rightOfX ? kMovingTurnX - s.box.right : s.box.left + kMovingTurnX;
      wait = (coming ? gap : gap + 2.f * std::max(0.f, turn)) / speed;
    }
    if (wait >= 0 && wait <= kLongestFloorWait && (best < 0 || wait < best)) best = wait;
  }
  return best;
}

bool Bot::FloorUnder(int floor, float x, float foothold, double within) const {
  for (const Seen& s : _view.seen()) {
    if (s.kind != eSeen::Floor || s.floor != floor) continue;
    // A jump may wait for a moving floor to come back this way; a hop or a drop lands where it is then,
    // whichever way it has gone meanwhile.
    const float reach = s.speedX == 0 ? 0.f : within < 0 ? kMovingReach : 0.f;
    const float shift = within > 0 ? static_cast<float>(std::fabs(s.speedX) * within) : 0.f;
    if (s.box.left + shift - reach < x + foothold && s.box.right - shift + reach > x - foothold) return true;
  }
  return false;
}

const Seen* Bot::MovingUnder(int floor, float x) const {
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Floor && s.floor == floor && s.speedX != 0 && s.box.left < x && s.box.right > x) return &s;
  return nullptr;
}

bool Bot::MayDrop(const Seen& monster, double until) const {
  if (monster.dropping) return true;
  const double next = _view.NextDropOf(monster.object);
  return next < 0 || next - kMonsterSpare < until;
}

const Seen* Bot::MonsterIn(int floor, float a, float b) const {
  if (_harmless) return nullptr;
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Monster && s.floor == floor && s.box.OverlapsX(a, b)) return &s;
  return nullptr;
}

const Seen* Bot::StoppedMissileIn(int floor, float a, float b) const {
  if (_harmless) return nullptr;
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Missile && s.floor == floor && s.tracked && s.speedX == 0 && s.box.OverlapsX(a, b)) return &s;
  return nullptr;
}

const Seen* Bot::StoneIn(int floor, float a, float b) const {
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Stone && s.floor == floor && s.box.OverlapsX(a, b)) return &s;
  return nullptr;
}

void Bot::PlanMove() const {
  const PlayerView& me = _view.player();
  const int start = me.floor;
  int top = start;
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Floor) top = std::max(top, s.floor);
  top = std::min(top, start + kPlanFloors);
  const int bottom = std::max(1, start - kPlanFloorsDown);
  // The river keeps rising while a route is walked: a place is only worth going to if the river is still
  // below it by the time the character gets there.
  const float riverSpeed = std::max(_view.riverSpeed(), kRiverSlowest);
  auto aboveRiver = [&](int floor, double seconds) {
    const float feet = me.feet + static_cast<float>(floor - start) * _view.FloorInterval();
    return feet - (_view.riverTop() + riverSpeed * static_cast<float>(seconds)) > kRiverSafety;
  };
  _steps.clear();
  _steps.push_back({start, me.x, 0, 0, eMove::Stay});
  // Breadth first: every move costs one, a strike a few (the stone takes blows while the river rises).
  auto visit = [&](int floor, float x, int cost, double seconds, eMove first) {
    if (floor < bottom || floor > top || !aboveRiver(floor, seconds)) return;
    for (Step& s : _steps)
      if (s.floor == floor && std::fabs(s.x - x) < 0.05f) {
        if (cost < s.cost) s = {floor, x, cost, seconds, first};
        return;
      }
    if (_steps.size() < kMaxSteps) _steps.push_back({floor, x, cost, seconds, first});
  };
  for (size_t i = 0; i < _steps.size(); ++i) {
    const Step at = _steps[i];
    if (at.cost >= kMaxPlanCost) continue;
    auto firstOr = [&](eMove move) { return at.first == eMove::Stay ? move : at.first; };
    const float box0 = at.x - kHalfWidth - kStoneRoom, box1 = at.x + kHalfWidth + kStoneRoom;
    double wait = WaitForFloor(at.floor + 1, at.x, kFoothold);
    if (wait >= 0) {
      const double gas = GasWait(at.floor + 1, at.x, at.seconds + wait);
      wait = gas < 0 ? gas : std::max(wait, gas);
    }
    if (wait >= 0 && !MonsterBarsJump(at.floor, at.x, i == 0, at.seconds + wait) &&
        !StoppedMissileIn(at.floor + 1, at.x - kHalfWidth - kMargin, at.x + kHalfWidth + kMargin)) {
      // Waiting for a moving floor costs its time like moves do.
      const int waitCost = static_cast<int>(wait / kJumpSeconds);
      const Seen* stone = StoneIn(at.floor + 1, box0, box1);
      // Harmless, only the head's rays meet a stone; a box brushing one passes it.
      if (stone && (!_harmless || Strikes(stone->box, at.x))) {
        if (Strikes(stone->box, at.x))
          visit(at.floor + 1, at.x, at.cost + kStrikeCost + waitCost, at.seconds + kStrikeSeconds + wait, firstOr(eMove::Strike));
      } else {
        visit(at.floor + 1, at.x, at.cost + 1 + waitCost, at.seconds + kJumpSeconds + wait, firstOr(eMove::Jump));
      }
    }
    for (int direction : {-1, 1}) {
      const float to = HopTarget(at.x, direction);
      if (std::fabs(to - at.x) < 0.5f || !FloorUnder(at.floor, to, -kHopLanding, i == 0 ? kHopSeconds : -1)) continue;
      const float sweep0 = std::min(at.x, to) - kHalfWidth, sweep1 = std::max(at.x, to) + kHalfWidth;
      if ((!_harmless && StoneIn(at.floor, sweep0 - kStoneRoom, sweep1 + kStoneRoom)) || StoppedMissileIn(at.floor, sweep0 - kMargin, sweep1 + kMargin) ||
          MonsterIn(at.floor, sweep0 - kMonsterBeside, sweep1 + kMonsterBeside))
        continue;
      visit(at.floor, to, at.cost + 1, at.seconds + kHopSeconds, firstOr(direction < 0 ? eMove::HopLeft : eMove::HopRight));
    }
    if (at.floor > 1 && FloorUnder(at.floor - 1, at.x, -kHopLanding, i == 0 ? kDropSeconds : -1) &&
        (_harmless || !StoneIn(at.floor - 1, box0, box1)))
      visit(at.floor - 1, at.x, at.cost + 1, at.seconds + kDropSeconds, firstOr(eMove::Drop));
    // A moving floor carries the character back to where the hops line up again; waiting is the move.
    if (const Seen* ride = MovingUnder(at.floor, at.x))
      for (float to = -kRideSpan; to <= kRideSpan; to += kRideStep)
        if (std::fabs(to - at.x) > kRideStep * 0.5f && ride->box.left - kMovingReach + kHalfWidth < to &&
            ride->box.right + kMovingReach - kHalfWidth > to)
          visit(at.floor, to, at.cost + 2, at.seconds + kRideSeconds, firstOr(eMove::Ride));
  }
  // Height counts most, but a place off the hops' line (the middle, a hop either side) is worth a few
  // floors less: from there only moving floors lead back, and narrow floors only reach the middle.
  // With the river close, any way up beats waiting for a better one.
  const bool hurry = _view.riverTop() > me.feet - kRiverNear;
  auto worth = [hurry](const Step& s) {
    const float x = std::fabs(s.x);
    const int line = hurry ? 0 : x < kOnLine ? 0 : std::fabs(x - kHopReach) < kOnLine ? kBesideMiddle : kOffLine;
    return s.floor * kFloorWorth - line - s.cost;
  };
  _choices.fill(kNoRoute);
  for (const Step& s : _steps) {
    int& best = _choices[static_cast<size_t>(s.first)];
    best = std::max(best, worth(s));
  }
}

bool Bot::SafeNow(eMove move, bool hurry) const {
  const PlayerView& me = _view.player();
  switch (move) {
    case eMove::Jump:
    case eMove::Strike: {
      const bool strike = move == eMove::Strike;
      return JumpIsSafe(me.x, 0, strike) || (hurry && JumpCanLand(me.x, strike) && !Blowing(me.x, me.x));
    }
    case eMove::HopLeft:
    case eMove::HopRight: {
      const float to = HopTarget(me.x, move == eMove::HopLeft ? -1 : 1);
      return HopIsSafe(me.x, to, !hurry && !_harmless) && !(hurry && Blowing(me.x, to));
    }
    case eMove::Drop: return !hurry && DropIsSafe(me.x);
    default: return false;
  }
}

void Bot::Press() {
  _lastGesture = _view.now();
  if (_beforeFrame) _beforeFrame();
  const engine::ScreenSize screen = _finger.Screen();
  _finger.Press({screen.width * 0.5f, screen.height * 0.5f});
  _down = eFinger::Held;
  ++_gestures;
}

void Bot::Drag(int direction) {
  _lastGesture = _view.now();
  if (_beforeFrame) _beforeFrame();
  const engine::ScreenSize screen = _finger.Screen();
  float threshold = 40.f;
  if (SceneDirector* director = SceneDirector::TryInstance())
    if (InputBroadcaster* input = director->Input()) threshold = input->_intervalToDetectSwipe;
  // Direction 0 is a swipe down (the pointer's y grows upwards).
  const float reach = threshold * 4.f;
  _finger.DragTo({screen.width * 0.5f + static_cast<float>(direction) * reach,
                   screen.height * 0.5f - (direction == 0 ? reach : 0.f)});
  _down = eFinger::Swiped;
}

void Bot::Release() {
  _lastGesture = _view.now();
  if (_beforeFrame) _beforeFrame();
  _finger.Release();
  _down = eFinger::Up;
}

void Bot::Wait() {
  if (_beforeFrame) _beforeFrame();
  if (_down == eFinger::Up)
    _finger.Rest();
  else
    _finger.Hold();
}

void Bot::Rest() {
  if (_down != eFinger::Up) return Release();
  if (_beforeFrame) _beforeFrame();
  _finger.Rest();
}

void Bot::Tick() {
  _view.Look(engine::Time::time());
  GameSceneDirector* director = GameSceneDirector::Current();
  if (!director || !_view.hasPlayer()) return Wait();
  const State state = GameSceneDirector::GameState();
  if (state == State::ReadyToGame) {
    if (_down == eFinger::Held) return Release();
    if (!_startTapped) {
      _startTapped = true;
      return Press();
    }
    return Wait();
  }
  if (state != State::PlayingGame && state != State::ArrivedStageEnd) {
    if (_down != eFinger::Up) return Release();
    return Wait();
  }
  const PlayerView& me = _view.player();
  // A swipe is over once it was seen; the finger comes off so the next gesture can start.
  if (_down == eFinger::Swiped) return Release();
  if (me.dead || me.inputLocked) return Wait();
  switch (me.state) {
    case Codes::Idle:
      if (_down == eFinger::Up) return Press();
      // A press the character did not take: letting go jumps, so only when the jump is safe.
      if (JumpIsSafe(me.x, 0)) return Release();
      return Wait();
    case Codes::Jump:
    case Codes::Falling:
      // Down before the landing, so the character lands crouching.
      if (_down == eFinger::Up && me.speedY < 0) return Press();
      return Wait();
    case Codes::ReadyToJump: {
      if (_down != eFinger::Held) return Wait();
      // Nothing slows a harmless climb, so it waits for the river as hazards make a player wait; a climb
      // that left the river ever further behind would keep ever more of the tower alive.
      if (_harmless && me.feet - _view.riverTop() > kHarmlessLead) return Wait();
      const bool hurry = _view.riverTop() > me.feet - kRiverUrgency;
      if (const Seen* balloon = BalloonInReach()) {
        if (JumpIsSafe(me.x, 0)) return Release();
        // Not under it: a hop nearer.
        const float centre = balloon->box.centreX();
        const int direction = centre > me.x ? 1 : -1;
        const float to = HopTarget(me.x, direction);
        if (!JumpCanLand(me.x) && std::fabs(to - centre) < std::fabs(me.x - centre) && HopIsSafe(me.x, to, true))
          return Drag(direction);
        return Wait();
      }
      PlanMove();
      // The best route's first move when it can be made now; while it cannot, a route a little lower
      // that starts with a move free now, the more so the longer the wait (a floor a second), and with the
      // river close any move that climbs at all.
      const int stay = _choices[static_cast<size_t>(eMove::Stay)];
      int best = stay;
      for (int worth : _choices) best = std::max(best, worth);
      const double waited = _view.now() - _lastGesture;
      const int slack = hurry ? best - stay - 1 : static_cast<int>(kFloorWorth * waited / kWaitPerFloor);
      std::array<eMove, static_cast<size_t>(eMove::Count)> order;
      for (size_t m = 0; m < order.size(); ++m) order[m] = static_cast<eMove>(m);
      std::stable_sort(order.begin(), order.end(), [this](eMove a, eMove b) {
        return _choices[static_cast<size_t>(a)] > _choices[static_cast<size_t>(b)];
      });
      for (eMove move : order) {
        const int worth = _choices[static_cast<size_t>(move)];
        if (worth <= stay || worth < best - slack) break;
        // Riding is waiting on purpose.
        if (move == eMove::Ride) break;
        if (!SafeNow(move, hurry)) continue;
        switch (move) {
          case eMove::Jump:
          case eMove::Strike: return Release();
          case eMove::HopLeft: return Drag(-1);
          case eMove::HopRight: return Drag(1);
          case eMove::Drop: return Drag(0);
          default: break;
        }
      }
      return Wait();
    }
    default:
      return Wait();
  }
}

}  // namespace autoplay
