#include "world/floors/moving_floor.h"

#include <algorithm>

#include "services/bus/notifications.h"
#include "engine/app/random.h"
#include "engine/io/log.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "foundation/fsm/state_codes.h"
#include "world/hazards/hazard_contact.h"
#include "world/hazards/toxic_mon.h"
#include "world/player/player.h"

namespace {
// A start anywhere in the middle part of the range, so floors placed one above the other do not line up.
constexpr float kStartSpread = 0.4f;

bool IsCarriedState(int code) {
  return code == StateCodes::Player::Idle || code == StateCodes::Player::ReadyToJump;
}
}  // namespace

void MovingFloor::Start() {
  if (!_begun) Begin();
}

void MovingFloor::Begin() {
  _begun = true;
  _maxPositionX = kRange;
  transform().SetLocalScale({ScaleX, 1, 1});
  // What stands on the floor is carried by a body that moves, so the floor brings a kinematic one (a
  // plain small floor is a static collider). Switched on after the scale, so its box takes the new width.
  _body = GetComponent<engine::Rigidbody2D>();
  if (!_body) {
    _body = gameObject().AddComponent<engine::Rigidbody2D>();
    _addedBody = true;
  } else if (_addedBody) {
    _body->SetEnabled(true);
  }
  _body->SetBodyType(engine::RigidbodyType2D::Kinematic);
  _body->SetVelocity({0, 0});
  if (Direction == eDirection::Oneway) {
    Direction = engine::Random::Range(0, 2) == 1 ? eDirection::OnlyRight : eDirection::OnlyLeft;
    auto* sprite = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!sprite) {
      engine::Log::Warning("[MovingFloor]not found sprite");
      return;
    }
    // A one-way floor leaves the screen whole before it comes back on the other side.
    _maxPositionX += sprite->worldBounds().width;
  } else if (Direction == eDirection::Zigzag) {
    Direction = engine::Random::Range(0, 2) == 1 ? eDirection::Right : eDirection::Left;
  }
  engine::Vec3 p = transform().position();
  p.x = engine::Random::Range(-kStartSpread * _maxPositionX, kStartSpread * _maxPositionX);
  transform().SetPosition(p);
}

void MovingFloor::OnEnable() {
  _subscriptions.Add<&MovingFloor::OnSlowMovingFloors>(Notifications::SlowMovingFloorsBySkill, this);
  // A ride after the first: set up in the next step, once the level has placed the floor.
  _begun = false;
}

void MovingFloor::OnDisable() { ReleaseForKeep(); }

void MovingFloor::Prepare() {
  SetEnabled(false);
  // Room for the monsters a floor can carry, so one climbing on in play finds its place ready.
  _toxicMonList.reserve(kCarriedToxicMons);
  if (GetComponent<engine::Rigidbody2D>()) return;
  gameObject().AddComponent<engine::Rigidbody2D>()->SetEnabled(false);
  _addedBody = true;
}

void MovingFloor::ReleaseForKeep() {
  if (isDestroyed()) return;
  transform().SetLocalScale({1, 1, 1});
  if (_addedBody)
    if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetEnabled(false);
  _body = nullptr;
  _playerUpperSelf.reset();
  _toxicMonList.clear();
  // Off until the generator gives the floor another ride: a plain small floor from the pool stays still.
  SetEnabled(false);
}

void MovingFloor::RegisterToxicMon(ToxicMon* mon) {
  if (!mon) return;
  for (const auto& riding : _toxicMonList)
    if (ToxicMon* m = riding.get(); m && &m->gameObject() == &mon->gameObject()) return;
  _toxicMonList.push_back(mon->handle<ToxicMon>());
}

void MovingFloor::UnregisterToxicMon(ToxicMon* mon) {
  std::erase_if(_toxicMonList, [mon](const engine::Handle<ToxicMon>& riding) {
    ToxicMon* m = riding.get();
    return !m || m == mon;
  });
}

void MovingFloor::FixedUpdate() {
  if (!_begun) Begin();
  if (!_body) return;
  const float step = engine::Time::fixedDeltaTime();
  if (step <= 0) return;
  // The transform, not the body: a placement by the level between steps counts as where the floor is.
  const engine::Vec3 at = transform().position();
  const float x = at.x;
  const float d = step * Velocity;
  const float m = _maxPositionX;
  float sign = 0;

  switch (Direction) {
    case eDirection::Right:
    case eDirection::OnlyRight: sign = 1; break;
    case eDirection::Left:
    case eDirection::OnlyLeft: sign = -1; break;
    default: return;
  }
  _newPositionX = x + sign * d;
  CarryRiders(sign * d, step);

  if (_newPositionX > m) {
    if (Direction == eDirection::OnlyRight) {
      _newPositionX = -m;
    } else if (Direction == eDirection::Right) {
      Direction = eDirection::Left;
      _newPositionX = m;
    }
  } else if (_newPositionX < -m) {
    if (Direction == eDirection::OnlyLeft) {
      _newPositionX = m;
    } else if (Direction == eDirection::Left) {
      Direction = eDirection::Right;
      _newPositionX = -m;
    }
  }

  // A wrap (twice the range) is longer than one step may sweep, so the body jumps round the back of the
  // screen and nothing rides along; every other move carries what stands on the floor.
  _body->MovePosition({_newPositionX, at.y});
}

void MovingFloor::CarryRiders(float d, float stepSeconds) {
  if (Player* player = _playerUpperSelf.get(); player && IsCarriedState(player->StateCode())) {
    // Through the body, so the character slides with the floor instead of jumping a little each step;
    // without physics (a detached body) the transform takes the move.
    if (player->RigidBody && player->RigidBody->inWorld()) {
      engine::Vec2 v = player->RigidBody->velocity();
      v.x = d / stepSeconds;
      player->RigidBody->SetVelocity(v);
    } else {
      player->transform().Translate({d, 0, 0});
    }
  }
  for (const auto& riding : _toxicMonList)
    if (ToxicMon* mon = riding.get(); mon && !mon->ProcessingToDown) mon->transform().Translate({d, 0, 0});
}

void MovingFloor::OnCollisionEnter2D(const engine::Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  if (auto* player = collision.gameObject->GetComponent<Player>()) _playerUpperSelf = player->handle<Player>();
}

void MovingFloor::OnCollisionExit2D(const engine::Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  Player* leaving = collision.gameObject->GetComponent<Player>();
  if (Player* player = _playerUpperSelf.get(); player && player == leaving && IsCarriedState(player->StateCode()) &&
                                               player->RigidBody && player->RigidBody->inWorld()) {
    // The carry is over: what the floor gave the character is not its own speed.
    engine::Vec2 v = player->RigidBody->velocity();
    v.x = 0;
    player->RigidBody->SetVelocity(v);
  }
  _playerUpperSelf.reset();
}

void MovingFloor::OnSlowMovingFloors(int32_t, const NotiParams& parameters) {
  float casterY = 0;
  if (parameters.size() < 2 || !hazard_contact::CasterHeight(parameters, casterY)) return;
  if (hazard_contact::WithinSkillReach(transform().position().y, casterY)) Velocity *= parameters[1].AsFloat();
}
