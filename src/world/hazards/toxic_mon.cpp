/*
 * Makes a monster jitter on its floor and drop two units at a time, reporting a kill on its first
 * touch. Update counts the wait and jitters; FixedUpdate looks for the floor below and signs the
 * monster up with a moving floor. Either can start a drop through MoveToDown, and ProcessingToDown
 * then holds off jitter, countdown and floor checks until a delayed job ends it. _movingFloorGetOn
 * has to match the floor's own registration, so LeaveMovingFloor clears both together.
 */
#include "world/hazards/toxic_mon.h"

#include <algorithm>

#include "world/game_layers.h"
#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/app/random.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/time/time.h"
#include "engine/tween/tween_manager.h"
#include "world/hazards/hazard_contact.h"
#include "world/floors/moving_floor.h"
#include "world/run/play_run.h"
#include "services/scene/scene_services.h"

namespace {

constexpr float kJitterRange = 0.5f;
// Scales the random range down: 0.5 times 0.03 is a step of at most 0.015 units a frame.
constexpr float kJitterScale = 0.03f;
constexpr float kAllowedPositionX = 3.35f;
constexpr float kDropHeight = 2.f;

}  // namespace

void ToxicMon::Awake() {
  if (auto* box = GetComponent<engine::BoxCollider2D>()) {
    _width = box->size().x;
    _height = box->size().y;
  }
}

void ToxicMon::OnEnable() {
  ++_dropSerial;
  _elasedSeconds = 0;
  ProcessingToDown = false;
  _sendedDamageToPlayer = false;
}

void ToxicMon::OnDisable() {
  // A drop cut short by disabling leaves its job waiting; the new number makes that job void.
  ++_dropSerial;
  if (_dropTween) engine::Tweens().Cancel(_dropTween);
  _dropTween = 0;
  LeaveMovingFloor();
}

bool ToxicMon::ActsNow() const {
  if (PlayRun* run = PlayRun::Current()) return run->State() == PlayRun::eGameState::PlayingGame;
  // With no run there is no game state to wait for, so the monster acts freely.
  return true;
}

void ToxicMon::Update() {
  // A paused game (time scale 0) freezes the jitter too.
  if (!ActsNow() || engine::Time::deltaTime() <= 0) return;
  engine::Vec3 position = transform().position();
  if (!ProcessingToDown) {
    _elasedSeconds += engine::Time::deltaTime();
    if (_elasedSeconds > DelaySecondsToNextDown) {
      MoveToDown();
      // Read again, since MoveToDown sends a notification and starts a tween; writing the old copy
      // below could undo a move made there.
      position = transform().position();
    } else {
      position.x += engine::Random::Range(-kJitterRange, kJitterRange) * kJitterScale;
    }
  }
  position.x = std::clamp(position.x, -kAllowedPositionX, kAllowedPositionX);
  transform().SetPosition(position);
}

void ToxicMon::FixedUpdate() {
  if (!ActsNow() || ProcessingToDown) return;
  engine::Vec3 position = transform().position();
  // One box height, as read in Awake, is how far below its position the monster looks for a floor.
  engine::RaycastHit2D hit = engine::Physics2D::Raycast(position.xy(), {0, -1}, _height, engine::Layers::Mask(GameLayers::Floor));
  if (!hit) {
    // The floor under it has gone (slid away, dropped through, pooled): down at once.
    MoveToDown();
    return;
  }
  MovingFloor* carrier = _movingFloorGetOn.get();
  if (carrier && &carrier->gameObject() == hit.gameObject()) return;
  // Now standing on something else than the floor that carried it.
  LeaveMovingFloor();
  engine::GameObject* floorObject = hit.gameObject();
  if (!floorObject->CompareTag("MovingFloor")) return;
  if (auto* floor = floorObject->GetComponent<MovingFloor>()) {
    floor->RegisterToxicMon(this);
    _movingFloorGetOn = floor->handle<MovingFloor>();
  }
}

void ToxicMon::LeaveMovingFloor() {
  if (MovingFloor* floor = _movingFloorGetOn.get()) floor->UnregisterToxicMon(this);
  _movingFloorGetOn.reset();
}

void ToxicMon::MoveToDown() {
  if (ProcessingToDown) return;
  ProcessingToDown = true;
  LeaveMovingFloor();
  const engine::Vec3 position = transform().position();
  SceneServices::Notification().Send(Notifications::ToxicMonJumpToDown, {position});
  if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>()) animator->SetTrigger("drop");

  // From y 5 it falls to 3, in 0.8 seconds by default. If no floor is found there, FixedUpdate
  // starts the next drop straight away.
  _nextPosition = {position.x, position.y - kDropHeight, position.z};
  _dropTween = engine::Tweens().Move(&gameObject(), _nextPosition, SecondsToDownFloor).SetEase(engine::Ease::Linear);
  engine::Handle<ToxicMon> self = handle<ToxicMon>();
  const uint32_t drop = ++_dropSerial;
  DelegationWorker::CreateReservedJob(SecondsToDownFloor, [self, drop] {
    ToxicMon* mon = self.get();
    if (!mon || mon->_dropSerial != drop) return;
    mon->ProcessingToDown = false;
    mon->_elasedSeconds = 0;
    // The finished tween is forgotten, so OnDisable does not try to cancel it.
    mon->_dropTween = 0;
  });
}

void ToxicMon::OnTriggerEnter2D(engine::Collider2D& other) {
  if (_sendedDamageToPlayer) return;
  hazard_contact::Touched touched = hazard_contact::Of(other);
  if (!touched.isPlayer || hazard_contact::CrouchingOrDead(touched.player)) return;
  SceneServices::Notification().Send(Notifications::PlayerKilledByPoison, {&gameObject()});
  _sendedDamageToPlayer = true;
}
