/*
 * Turns the running play scene into the bot's picture of one frame. Look moves the last sightings
 * into _before, refills _seen from the level tree, then adds the balloon, river and player. See
 * matches each object with its earlier sighting to measure speed, and passes vents and monsters to
 * trackers whose records outlast the frame. Speeds and phase lengths are differences between
 * successive Look calls, so it has to be called once per frame with rising time.
 */
#include "tooling/autoplay/autoplay_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "world/game_layers.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "world/hazards/poison_gas.h"
#include "world/hazards/side_attacker.h"
#include "world/hazards/toxic_mon.h"
#include "world/items/airballoon.h"
#include "world/items/item.h"
#include "world/hazards/stone.h"
#include "world/player/player.h"
#include "play/directors/game_scene_director.h"

namespace autoplay {
namespace {

// World units from the centre line to a side edge. Blast reach is measured from this edge too.
constexpr float kScreenHalfWidth = 3.6f;
// Level objects sit no deeper than a floor's child's child (a missile under its floor's spot).
constexpr int kDepth = 2;
// Out of sight this long, an object's rhythm is forgotten.
constexpr double kForgetSeconds = 1.0;

// A collider without area fills `out` and still returns false, so the result must be tested before
// the box is used.
bool BoxOf(const engine::GameObject& object, Box& out) {
  const auto* collider = object.GetComponent<engine::Collider2D>();
  if (!collider || !collider->enabled()) return false;
  const engine::Rect r = collider->bounds();
  out = {r.x, r.x + r.width, r.y, r.y + r.height};
  return r.width > 0 && r.height > 0;
}

}  // namespace

// With the first floor at -4 and an interval of 2, a height of -0.03 gives floor(4.02 / 2) + 1 =
// 3; without the slack it would give 2. Rounding down, not towards zero, puts a height of -5 on
// floor 0 rather than 1. The interval must not be zero.
int View::FloorOf(float height) const {
  // A little slack: a body resting on a floor stands a skin above it.
  return static_cast<int>(std::floor((height - _floor1 + 0.05f) / _interval)) + 1;
}

// The pointer leads into _gas, which grows and shrinks during Look, so it must not be kept past
// the next one.
const View::GasRhythm* View::RhythmOf(const engine::GameObject* gas) const {
  for (const GasRhythm& g : _gas)
    if (g.object == gas) return &g;
  return nullptr;
}

void View::See(eSeen kind, const engine::GameObject& object, Box box, bool active, bool dropping) {
  Seen s;
  s.kind = kind;
  s.box = box;
  s.active = active;
  s.dropping = dropping;
  s.object = &object;
  // A floor is placed by its walking surface, its top; everything else by its lower edge.
  s.floor = FloorOf(kind == eSeen::Floor ? box.top : box.bottom);
  s.since = _now;
  const double dt = _now - _then;
  // Kind is compared as well as identity, because one object can be recorded twice in a frame, as
  // a sign and as something with a collider.
  for (const Seen& b : _before) {
    if (b.object != &object || b.kind != kind) continue;
    const float dx = box.centreX() - b.box.centreX();
    // A pooled object taken again somewhere else has jumped, not moved.
    if (dt > 0 && std::fabs(dx) < 1.f) {
      // A centre that moves from 1.00 to 1.05 in 0.02 s gives 2.5 units per second.
      s.speedX = static_cast<float>(dx / dt);
      // The first sighting time is handed on from frame to frame; one frame out of sight, or a
      // jump, starts it again.
      s.since = b.since;
      s.tracked = true;
    }
    break;
  }
  if (kind == eSeen::Missile) _missileSpeed = std::max(_missileSpeed, std::fabs(s.speedX));
  _seen.push_back(s);
  if (kind == eSeen::Gas) TrackGas(s);
  if (kind == eSeen::Monster) TrackMonster(s);
}

// Learns the wait by watching `dropping` change: true to false is a landing, false to true the
// next drop.
void View::TrackMonster(const Seen& s) {
  MonsterRhythm* rhythm = nullptr;
  for (MonsterRhythm& m : _monsters)
    if (m.object == s.object) rhythm = &m;
  if (!rhythm) {
    // Its wait began before it came into sight.
    _monsters.push_back({engine::Handle<const engine::GameObject>(s.object->weak_from_this()), s.dropping, -1, _now});
    return;
  }
  rhythm->seen = _now;
  // A negative `landed` means no landing was watched, so there is no start to measure from. A
  // landing at 12.0 and a drop at 18.0 give a wait of 6; a later 5.9 replaces it, which keeps
  // predictions early rather than late.
  if (s.dropping && !rhythm->dropping && rhythm->landed >= 0) {
    const double wait = _now - rhythm->landed;
    _monsterWait = _monsterWait > 0 ? std::min(_monsterWait, wait) : wait;
  }
  if (!s.dropping && rhythm->dropping) rhythm->landed = _now;
  rhythm->dropping = s.dropping;
}

// With a wait of 6, a monster that landed at 20.0 is expected at 26.0. The wait may come from
// another monster, and the time may already be past if this one waits longer than the shortest
// seen.
double View::NextDropOf(const engine::GameObject* monster) const {
  if (_monsterWait <= 0) return -1;
  for (const MonsterRhythm& m : _monsters)
    if (m.object == monster) return m.landed >= 0 && !m.dropping ? m.landed + _monsterWait : -1;
  return -1;
}

// A blast of 3 units from a vent of Scale 1.5 stores 2 per size, so a vent of the same name with
// Scale 2 is given 4.
float View::GasKindReach(const engine::GameObject* gas) const {
  const auto* vent = gas ? gas->GetComponent<PoisonGas>() : nullptr;
  if (!vent) return 0;
  for (const GasKind& k : _gasKinds)
    if (k.look == gas->name()) return k.reachPerSize * vent->Scale;
  return 0;
}

void View::TrackGas(const Seen& s) {
  const auto* vent = s.object->GetComponent<PoisonGas>();
  if (s.active && vent && vent->Scale > 0) {
    // The side of the box's centre decides which wall counts: a box from 1.6 to 3.6 reaches 3.6 -
    // 1.6 = 2 from the right one.
    const float reach = s.box.centreX() > 0 ? kScreenHalfWidth - s.box.left : s.box.right + kScreenHalfWidth;
    GasKind* kind = nullptr;
    for (GasKind& k : _gasKinds)
      if (k.look == s.object->name()) kind = &k;
    if (!kind) kind = &_gasKinds.emplace_back(GasKind{s.object->name(), 0.f});
    kind->reachPerSize = std::max(kind->reachPerSize, reach / vent->Scale);
  }
  GasRhythm* rhythm = nullptr;
  for (GasRhythm& g : _gas)
    if (g.object == s.object) rhythm = &g;
  if (!rhythm) {
    GasRhythm g;
    g.object = engine::Handle<const engine::GameObject>(s.object->weak_from_this());
    g.active = s.active;
    g.since = _now;
    g.seen = _now;
    _gas.push_back(g);
    return;
  }
  rhythm->seen = _now;
  // A vent first seen quiet at 5, blowing from 6 and quiet again at 8 records nothing at 6 and
  // `blowing` = 2 at 8.
  if (rhythm->active != s.active) {
    // The phase under way when the vent came into sight is not a whole one.
    if (rhythm->phaseSeenFromStart) (rhythm->active ? rhythm->blowing : rhythm->quiet) = _now - rhythm->since;
    rhythm->phaseSeenFromStart = true;
    rhythm->active = s.active;
    rhythm->since = _now;
  }
  if (s.active) {
    // The first blast sets both ends; widening from the default zeros would stretch a box at 1.6
    // to 3.6 back to the centre line.
    if (!rhythm->reachKnown) {
      rhythm->reachLeft = s.box.left;
      rhythm->reachRight = s.box.right;
      rhythm->reachKnown = true;
    }
    rhythm->reachLeft = std::min(rhythm->reachLeft, s.box.left);
    rhythm->reachRight = std::max(rhythm->reachRight, s.box.right);
  }
}

// An inactive or destroyed object hides its whole subtree, but one merely out of sight still has
// its children visited.
void View::Walk(const engine::GameObject& object, int depth) {
  if (!object.activeInHierarchy() || object.isDestroyed()) return;
  Box box;
  if (BoxOf(object, box) && box.right > -kScreenHalfWidth - 2 && box.left < kScreenHalfWidth + 2 &&
      box.top > _sightBottom && box.bottom < _sightTop) {
    // The first match wins, so the layer test comes last and takes only what has none of the
    // components above. A knocked-away missile is left out entirely.
    if (const auto* stone = object.GetComponent<Stone>()) {
      See(eSeen::Stone, object, box, stone->Broken(), false);
    } else if (const auto* missile = object.GetComponent<SideAttacker>()) {
      if (!missile->KnockedAway()) See(eSeen::Missile, object, box, missile->LookToRight(), false);
    } else if (const auto* gas = object.GetComponent<PoisonGas>()) {
      See(eSeen::Gas, object, box, gas->Activated(), false);
    } else if (const auto* mon = object.GetComponent<ToxicMon>()) {
      See(eSeen::Monster, object, box, false, mon->ProcessingToDown);
    } else if (object.GetComponent<Item>()) {
      See(eSeen::Coin, object, box, false, false);
    } else if (object.layer() == GameLayers::Floor) {
      See(eSeen::Floor, object, box, false, false);
    }
  }
  // A sign's box is built from its position, not a collider, and skips the sight test. `active`
  // here means it hangs left of the centre.
  if (object.name() == "SideAttackerSignal") {
    const engine::Vec3 p = object.transform().position();
    See(eSeen::Sign, object, {p.x - 0.3f, p.x + 0.3f, p.y - 0.9f, p.y}, p.x < 0, false);
  }
  if (depth >= kDepth) return;
  const engine::Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject(), depth + 1);
}

void View::ForgetUnseen() {
  const double before = _now - kForgetSeconds;
  std::erase_if(_gas, [before](const GasRhythm& g) { return g.seen < before; });
  std::erase_if(_monsters, [before](const MonsterRhythm& m) { return m.seen < before; });
}

void View::Look(double now) {
  std::swap(_before, _seen);
  _seen.clear();
  _then = _now;
  _now = now;
  // Cleared before the early returns, which leave the old values in _player.
  _hasPlayer = false;
  GameSceneDirector* director = GameSceneDirector::Current();
  if (!director) return;
  _floor1 = director->Floor1F_PositionY;
  _interval = director->FloorInterval;
  // What the camera frames, and a little more: a sign at the screen's edge is seen as it comes in.
  _sightBottom = -1e9f;
  _sightTop = 1e9f;
  if (const engine::Camera* camera = director->LinkedMainCamera.get()) {
    const float y = camera->transform().position().y;
    _sightBottom = y - camera->orthographicSize - 0.5f;
    _sightTop = y + camera->orthographicSize + 0.5f;
  }

  // The ground floor stays outside the level root: it is the whole width, always.
  Seen ground;
  // Pushed directly, without See: there is no object behind it, so `object` stays null and it is
  // never tracked.
  ground.kind = eSeen::Floor;
  ground.box = {-kScreenHalfWidth, kScreenHalfWidth, _floor1 - 0.48f, _floor1};
  ground.floor = 1;
  _seen.push_back(ground);
  if (engine::GameObject* root = director->LevelRootObject.get()) {
    const engine::Transform& t = root->transform();
    for (int i = 0; i < t.childCount(); ++i) Walk(t.GetChild(i)->gameObject(), 0);
  }
  if (engine::GameObject* balloon = engine::GameObject::Find("AirBalloon")) {
    Box box;
    if (balloon->GetComponent<Airballoon>() && BoxOf(*balloon, box)) See(eSeen::Balloon, *balloon, box, false, false);
  }
  // Has to follow the walk, which refreshes `seen` on the vents and monsters still in view.
  ForgetUnseen();
  const float riverBefore = _riverTop;
  _riverTop = -1e9f;
  if (engine::GameObject* river = engine::GameObject::Find("PoisonRiver")) {
    Box box;
    if (BoxOf(*river, box)) _riverTop = box.top;
  }
  const double dt = _now - _then;
  // The -1e9 marker means no river, so both frames need a real height; otherwise its appearance
  // would read as an enormous speed.
  _riverSpeed = riverBefore > -1e8f && _riverTop > -1e8f && dt > 0 ? static_cast<float>((_riverTop - riverBefore) / dt) : 0.f;

  Player* player = director->CurrentPlayer();
  if (!player) return;
  _hasPlayer = true;
  const engine::Vec3 at = player->transform().position();
  _player.x = at.x;
  _player.feet = at.y - player->IntervalFromFloor;
  _player.speedY = player->RigidBody ? player->RigidBody->velocity().y : 0.f;
  _player.state = player->StateCode();
  _player.dead = player->IsDead();
  _player.inputLocked = player->LockInput;
  _player.floor = FloorOf(_player.feet);
}

}  // namespace autoplay
