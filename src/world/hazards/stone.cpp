/*
 * Counts the blows on a stone until it breaks, and keeps a jumping player from passing up through
 * it. OnStrike takes the blows; the one that breaks the stone turns its box off, sends it flying
 * and leaves a delayed job to ask for pooling. The collision callbacks work apart from that and
 * only move the jumper back below. The two strike flags are cleared by disabling and enabling, but
 * Life is not.
 */
#include "world/hazards/stone.h"

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/fsm/state_codes.h"
#include "world/player/player.h"
#include "services/scene/scene_services.h"

namespace {
// A broken stone is out of sight by then; the director keeps it 4 s more before pooling it.
constexpr float kSecondsToPooling = 1.0f;
// The jumper is put this many box heights below the stone's centre, clear of it.
constexpr float kPushBackBoxHeights = 1.5f;
}  // namespace

void Stone::Awake() {
  _animator = GetComponent<engine::Animator>();
  _box = GetComponent<engine::BoxCollider2D>();
  _rigidbody = GetComponent<engine::Rigidbody2D>();
}

void Stone::OnEnable() {
  if (_box) _box->SetEnabled(true);
  _broken = false;
}

void Stone::OnDisable() { _alreadyStriked = false; }

// With Life at 3, the first blow leaves 2, the second leaves 1 and marks the stone, and the third
// breaks it. Life alone does not break it; the mark or immediately does.
void Stone::OnStrike(bool immediately, bool notByJump, float flyAwayPower) {
  if (_broken) return;
  if (_alreadyStriked || immediately) {
    _broken = true;
    if (_box) _box->SetEnabled(false);
    if (_rigidbody) _rigidbody->SetVelocity({0, flyAwayPower});
    if (!notByJump) SceneServices::Notification().Send(Notifications::StoneStrikedByJump, {true, &gameObject()});
    // Holds a handle because the stone or the whole scene may be gone when the second is up.
    DelegationWorker::CreateReservedJob(kSecondsToPooling, [self = gameObject().handle()] {
      if (!self || !SceneServices::TryCurrent()) return;
      SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {self});
    });
    return;
  }
  if (!notByJump) SceneServices::Notification().Send(Notifications::StoneStrikedByJump, {false, &gameObject()});
  if (_animator) _animator->SetTrigger("Block");
  Life -= 1;
  if (Life <= 1) _alreadyStriked = true;
}

void Stone::OnCollisionEnter2D(const engine::Collision2D& collision) { PushBackJumper(collision); }
void Stone::OnCollisionStay2D(const engine::Collision2D& collision) { PushBackJumper(collision); }

void Stone::PushBackJumper(const engine::Collision2D& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("Player")) return;
  auto* player = collision.gameObject->GetComponent<Player>();
  if (!player || player->StateCode() != StateCodes::Player::Jump) return;
  // The box size is local, so the scale turns it into world height: with a height of 1 and the
  // centre at y 10, the jumper goes to 8.5.
  const float boxHeight = _box ? _box->size().y * transform().lossyScale().y : 0.f;
  engine::Vec3 p = player->transform().position();
  p.y = transform().position().y - kPushBackBoxHeights * boxHeight;
  player->transform().SetPosition(p);
}
