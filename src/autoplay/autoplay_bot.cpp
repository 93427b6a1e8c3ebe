#include "autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>

#include "core/input_broadcaster.h"
#include "engine/backend/headless/harness.h"
#include "engine/time/time.h"
#include "player/player.h"
#include "player/player_tuning.h"
#include "scene/game_scene_director.h"
#include "scene/scene_director.h"

namespace autoplay {
namespace {

using Codes = StateCodes::Player;
using State = GameSceneDirector::eGameState;

// A climb from the let-go: the box is off while rising, back on from the top of the jump (about 0.40 s)
// to the landing (about 0.57 s). The window is widened for a landing a frame late.
constexpr double kFallFrom = 0.33, kFallTo = 0.72;
constexpr double kLanding = 0.57;
// A hop: about 0.27 s in the air and a frame or two to settle, about 2.2 units sideways.
constexpr double kHopSeconds = 0.45;
constexpr float kHopReach = 2.2f;
// Half the character's box and a margin for the jitter of what it meets.
constexpr float kHalfWidth = PlayerTuning::ColliderSize.x * 0.5f;
constexpr float kMargin = 0.2f;
// How far past a floor's end the middle of the character may be and still land on it.
constexpr float kFoothold = 0.1f;
// A floor narrower than this does not reach every place a hop leaves the character.
constexpr float kNarrowFloor = 3.f;
// A monster jitters and drops; room to spare around it.
constexpr float kMonsterRoom = 0.5f;
// Where the river is close enough that waiting is the larger risk.
constexpr float kRiverUrgency = 1.2f;
// Waiting longer than this for the way up to clear, the bot takes another way.
constexpr double kStuckSeconds = 1.0;
// A missile seen for one frame has no speed yet; this fast is the worst the tower sends.
constexpr float kUnknownMissileSpeed = 10.f;

// Does an object moving at `speed` cover [a, b] at some moment of [t0, t1]?
bool SweptOverlap(const Box& box, float speed, double t0, double t1, float a, float b) {
  const float d0 = static_cast<float>(speed * t0), d1 = static_cast<float>(speed * t1);
  return box.right + std::max(d0, d1) > a && box.left + std::min(d0, d1) < b;
}

float MissileSpeed(const Seen& s) {
  if (s.speedX != 0) return s.speedX;
  return s.active ? kUnknownMissileSpeed : -kUnknownMissileSpeed;
}

}  // namespace

Bot::Bot(engine::Harness& harness) : _harness(harness) {}

bool Bot::OnBalloonFloor() const {
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Balloon) return _view.FloorOf(s.box.bottom) <= _view.player().floor + 1;
  return false;
}

bool Bot::JumpCanLand(float x, bool throughStones) const {
  const int above = _view.player().floor + 1;
  const float a = x - kHalfWidth - kMargin, b = x + kHalfWidth + kMargin;
  bool floor = false;
  for (const Seen& s : _view.seen()) {
    switch (s.kind) {
      case eSeen::Balloon:
        if (OnBalloonFloor() && s.box.OverlapsX(x - kHalfWidth, x + kHalfWidth)) floor = true;
        break;
      case eSeen::Floor:
        if (s.floor != above) break;
        // A moving floor comes over any place short of the walls sooner or later.
        if (s.speedX != 0 ? std::fabs(x) < 3.f : s.box.left < x + kFoothold && s.box.right > x - kFoothold) floor = true;
        break;
      case eSeen::Stone:
        // A broken stone flies off over the floor; coming down onto it kills.
        if ((!throughStones || s.active) && s.floor == above && s.box.OverlapsX(a, b)) return false;
        break;
      case eSeen::Monster:
        if ((s.floor == above || s.floor == above + 1) && s.box.OverlapsX(a - kMonsterRoom, b + kMonsterRoom))
          return false;
        break;
      default: break;
    }
  }
  return floor;
}

bool Bot::JumpIsSafe(float x, double delay, bool throughStones) const {
  if (!JumpCanLand(x, throughStones)) return false;
  if (OnBalloonFloor()) return true;
  const int above = _view.player().floor + 1;
  const float a = x - kHalfWidth - kMargin, b = x + kHalfWidth + kMargin;
  const double t0 = delay + kFallFrom, t1 = delay + kFallTo, now = _view.now();
  bool landing = false;
  for (const Seen& s : _view.seen()) {
    if (s.floor != above) continue;
    switch (s.kind) {
      case eSeen::Floor: {
        const float shift = static_cast<float>(s.speedX * (delay + kLanding));
        if (s.box.left + shift < x + kFoothold && s.box.right + shift > x - kFoothold) landing = true;
        break;
      }
      case eSeen::Missile:
        if (SweptOverlap(s.box, MissileSpeed(s), t0, t1, a, b)) return false;
        break;
      case eSeen::Sign:
        // Its missile is on the way and its speed is not known yet.
        return false;
      case eSeen::Gas: {
        if (s.box.OverlapsX(a, b)) return false;
        const View::GasRhythm* rhythm = _view.RhythmOf(s.object);
        const bool reaches = !rhythm || !rhythm->reachKnown || (rhythm->reachRight > a && rhythm->reachLeft < b);
        if (!reaches) break;
        if (!rhythm || rhythm->period <= 0) return false;
        const double change = rhythm->since + rhythm->period;
        // Blowing: it must stop before the fall begins. Puffing: it must not start before the landing.
        if (s.active ? change > now + t0 - 0.1 : change < now + t1 + 0.1) return false;
        break;
      }
      default: break;
    }
  }
  return landing;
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
        const float shift = static_cast<float>(s.speedX * kHopSeconds);
        if (s.box.left + shift < to - 0.15f && s.box.right + shift > to + 0.15f) lands = true;
        break;
      }
      case eSeen::Missile:
        if (now && s.floor == floor && SweptOverlap(s.box, MissileSpeed(s), 0, kHopSeconds, a, b)) return false;
        break;
      case eSeen::Sign:
        if (now && s.floor == floor) return false;
        break;
      case eSeen::Stone:
        // A stone on the same floor is a wall, and running into it kills.
        if (s.floor == floor && s.box.OverlapsX(a, b)) return false;
        break;
      case eSeen::Monster:
        if ((s.floor == floor || (s.floor == floor + 1 && s.dropping)) &&
            s.box.OverlapsX(a - kMonsterRoom, b + kMonsterRoom))
          return false;
        break;
      case eSeen::Gas: {
        if (!now || s.floor != floor) break;
        if (s.box.OverlapsX(a, b)) return false;
        const View::GasRhythm* rhythm = _view.RhythmOf(s.object);
        const bool reaches = !rhythm || !rhythm->reachKnown || (rhythm->reachRight > a && rhythm->reachLeft < b);
        if (reaches && !s.active && (!rhythm || rhythm->period <= 0 || rhythm->since + rhythm->period < time + kHopSeconds))
          return false;
        break;
      }
      default: break;
    }
  }
  return lands;
}

float Bot::HopTarget(float from, int direction) {
  return std::clamp(from + static_cast<float>(direction) * kHopReach, -PlayerTuning::AllowedPositionX,
                    PlayerTuning::AllowedPositionX);
}

int Bot::HopDirection() const {
  const float x = _view.player().x;
  int best = 0;
  float bestScore = 0;
  for (int direction : {-1, 1}) {
    const float to = HopTarget(x, direction);
    if (std::fabs(to - x) < 0.5f || !HopIsSafe(x, to, true)) continue;
    // Somewhere to climb from beats a place one more hop from it (the wall turns a hop into a shorter
    // one back); nearer the middle keeps both hops open.
    float score = 3.6f - std::fabs(to);
    // The wall stops a hop short, and hops from the wall never come back to the middle, where the
    // narrow floors are: only when nothing else helps.
    if (std::fabs(x + static_cast<float>(direction) * kHopReach) > PlayerTuning::AllowedPositionX) score -= 5.f;
    if (JumpCanLand(to)) {
      score += 20.f;
    } else {
      for (int second : {-1, 1}) {
        const float then = HopTarget(to, second);
        if (std::fabs(then - to) >= 0.5f && HopIsSafe(to, then, false) && JumpCanLand(then)) score = std::max(score, 10.f + 3.6f - std::fabs(then));
      }
    }
    if (score > bestScore) {
      bestScore = score;
      best = direction;
    }
  }
  return bestScore >= 10.f ? best : 0;
}

bool Bot::NarrowFloorAhead() const {
  const int floor = _view.player().floor;
  for (const Seen& s : _view.seen())
    if (s.kind == eSeen::Floor && s.floor > floor && s.floor <= floor + 4 && s.box.right - s.box.left < kNarrowFloor)
      return true;
  return false;
}

void Bot::Press() {
  const engine::ScreenSize screen = _harness.backend().screenSize();
  _harness.Press({screen.width * 0.5f, screen.height * 0.5f});
  _finger = eFinger::Held;
  ++_gestures;
}

void Bot::Drag(int direction) {
  const engine::ScreenSize screen = _harness.backend().screenSize();
  float threshold = 40.f;
  if (SceneDirector* director = SceneDirector::TryInstance())
    if (InputBroadcaster* input = director->Input()) threshold = input->_intervalToDetectSwipe;
  // Direction 0 is a swipe down (the pointer's y grows upwards).
  const float reach = threshold * 4.f;
  _harness.DragTo({screen.width * 0.5f + static_cast<float>(direction) * reach,
                   screen.height * 0.5f - (direction == 0 ? reach : 0.f)});
  _finger = eFinger::Swiped;
}

void Bot::Release() {
  _harness.Release();
  _finger = eFinger::Up;
}

void Bot::Wait() {
  if (_finger == eFinger::Up)
    _harness.Step();
  else
    _harness.Hold();
}

void Bot::Tick() {
  _view.Look(engine::Time::time());
  GameSceneDirector* director = GameSceneDirector::Current();
  if (!director || !_view.hasPlayer()) return Wait();
  const State state = GameSceneDirector::GameState();
  if (state == State::ReadyToGame) {
    if (_finger == eFinger::Held) return Release();
    if (!_startTapped) {
      _startTapped = true;
      return Press();
    }
    return Wait();
  }
  if (state != State::PlayingGame && state != State::ArrivedStageEnd) {
    if (_finger != eFinger::Up) return Release();
    return Wait();
  }
  const PlayerView& me = _view.player();
  if (me.state != Codes::ReadyToJump) _waitingSince = -1;
  // A swipe is over once it was seen; the finger comes off so the next gesture can start.
  if (_finger == eFinger::Swiped) return Release();
  if (me.dead || me.inputLocked) return Wait();
  switch (me.state) {
    case Codes::Idle:
      if (_finger == eFinger::Up) return Press();
      // A press the character did not take: letting go jumps, so only when the jump is safe.
      if (JumpIsSafe(me.x, 0)) return Release();
      return Wait();
    case Codes::Jump:
    case Codes::Falling:
      // Down before the landing, so the character lands crouching.
      if (_finger == eFinger::Up && me.speedY < 0) return Press();
      return Wait();
    case Codes::ReadyToJump: {
      if (_finger != eFinger::Held) return Wait();
      const bool hurry = _view.riverTop() > me.feet - kRiverUrgency;
      if (!hurry && std::fabs(me.x) > kHopReach * 0.5f && NarrowFloorAhead())
        if (int direction = me.x > 0 ? -1 : 1; std::fabs(HopTarget(me.x, direction)) + 0.5f < std::fabs(me.x) &&
                                               HopIsSafe(me.x, HopTarget(me.x, direction), true) &&
                                               JumpCanLand(HopTarget(me.x, direction)))
          return Drag(direction);
      if (JumpIsSafe(me.x, 0) || (hurry && JumpCanLand(me.x))) return Release();
      if (!JumpCanLand(me.x))
        if (int direction = HopDirection()) return Drag(direction);
      if (_waitingSince < 0) _waitingSince = _view.now();
      if (_view.now() - _waitingSince > kStuckSeconds) {
        // No way round: a stone above takes blows until it breaks, and with nothing above to land on at
        // all, a floor down may open another way up.
        if (JumpIsSafe(me.x, 0, true)) return Release();
        if (!JumpCanLand(me.x, true) && me.floor > 1 && _view.now() - _waitingSince > 2 * kStuckSeconds)
          return Drag(0);
      }
      return Wait();
    }
    default:
      return Wait();
  }
}

}  // namespace autoplay
