#pragma once
// What the bot sees of the play scene in one frame: the boxes a player makes out on screen (floors,
// stones, missiles and their warning signs, gas, monsters, coins, the balloon, the river) and how each
// moved since the frame before. Nothing here reads a timer or a setting the screen does not show; the
// bot learns rhythms (a vent's period, a monster's drops) by watching them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/handle.h"

namespace engine {
class GameObject;
}

namespace autoplay {

struct Box {
  float left = 0, right = 0, bottom = 0, top = 0;
  float centreX() const { return (left + right) * 0.5f; }
  bool OverlapsX(float a, float b) const { return right > a && left < b; }
};

enum class eSeen : uint8_t { Floor, Stone, Missile, Sign, Gas, Monster, Coin, Balloon };

struct Seen {
  eSeen kind = eSeen::Floor;
  Box box;
  // Sideways speed over the last frame, units per second; 0 for the first frame an object is seen.
  float speedX = 0;
  // Seen the frame before too, so `speedX` is a measured speed (0: it stood still).
  bool tracked = false;
  // The floor it stands on or flies over (1 = ground floor).
  int floor = 0;
  // Gas: blowing its blast now. Missile: its picture faces right. Stone: broken, on its way out.
  bool active = false;
  // Monster: falling to the floor below right now.
  bool dropping = false;
  // Scene time it came into sight (a sign: when it went up).
  double since = 0;
  // Read only in the frame it was seen; later frames compare it as an identity. The level's objects are
  // pooled, not freed, during a run.
  const engine::GameObject* object = nullptr;
};

struct PlayerView {
  float x = 0;
  float feet = 0;
  float speedY = 0;
  int state = 0;
  int floor = 1;
  bool dead = false;
  bool inputLocked = false;
};

class View {
 public:
  // Looks at the scene as it stands after the last frame. `now` is the scene's game time.
  void Look(double now);

  const std::vector<Seen>& seen() const { return _seen; }
  const PlayerView& player() const { return _player; }
  bool hasPlayer() const { return _hasPlayer; }
  float riverTop() const { return _riverTop; }
  // How fast the river rose over the last frame, units per second (0 until it has been seen twice).
  float riverSpeed() const { return _riverSpeed; }
  // The fastest a missile has been seen to fly this run (0 before any has been seen in flight).
  float missileSpeed() const { return _missileSpeed; }
  double now() const { return _now; }
  float FloorInterval() const { return _interval; }
  float FloorHeight(int floor) const { return _floor1 + static_cast<float>(floor - 1) * _interval; }
  int FloorOf(float height) const;

  // When a vent's present phase (quiet or blowing, `active`) began, and how long its last whole quiet and
  // blowing phases lasted (0 while none has been seen from start to end).
  // Kept for seconds, so by handle: a vent freed and another made where it was is not the same vent.
  struct GasRhythm {
    engine::Handle<const engine::GameObject> object;
    bool active = false;
    bool phaseSeenFromStart = false;
    double since = 0;
    double quiet = 0, blowing = 0;
    float reachLeft = 0, reachRight = 0;  // the widest blast seen
    bool reachKnown = false;
    double seen = 0;  // when it was last in sight
  };
  const GasRhythm* RhythmOf(const engine::GameObject* gas) const;
  // When this monster will next drop to the floor below, as far as the drops watched so far tell: the
  // monsters of a tower wait alike after each landing. Negative while not known.
  double NextDropOf(const engine::GameObject* monster) const;

  // How far from its wall this vent's blast may reach, from the widest blast seen this run of a vent
  // that looks like it, in proportion to the size of its puff (0 before any has been seen blowing).
  float GasKindReach(const engine::GameObject* gas) const;

 private:
  void See(eSeen kind, const engine::GameObject& object, Box box, bool active, bool dropping);
  void Walk(const engine::GameObject& object, int depth);
  void TrackGas(const Seen& s);
  void TrackMonster(const Seen& s);
  // Rhythms of what has been out of sight a while are dropped: the tower below is gone for good, and a
  // pooled object met again is a new one.
  void ForgetUnseen();

  std::vector<Seen> _seen;
  std::vector<Seen> _before;
  std::vector<GasRhythm> _gas;
  // Vents come in a few looks and sizes; a look's blast reaches as far for its size wherever it stands.
  struct GasKind {
    std::string look;
    float reachPerSize = 0;
  };
  std::vector<GasKind> _gasKinds;
  struct MonsterRhythm {
    engine::Handle<const engine::GameObject> object;
    bool dropping = false;
    double landed = -1;
    double seen = 0;
  };
  std::vector<MonsterRhythm> _monsters;
  // The shortest wait from a landing to the next drop seen this run (0: none seen yet).
  double _monsterWait = 0;
  PlayerView _player;
  bool _hasPlayer = false;
  float _riverTop = -1e9f;
  float _riverSpeed = 0;
  float _missileSpeed = 0;
  float _sightBottom = -1e9f, _sightTop = 1e9f;
  float _floor1 = -4.f, _interval = 2.f;
  double _now = 0, _then = 0;
};

}  // namespace autoplay
