/*
 * Drives the playable character: touches, swipes and hazards arrive as bus notifications, and a
 * state machine decides what the body does. Start registers the states and handlers, then
 * announces the player. A gesture is tried at once in OnInput and, if refused, waits in a single
 * slot that FixedUpdate retries after running the machine. Collisions send landings and stone hits
 * back to the bus, and a kill settles cause, sound, facing and state in that order. Delayed jobs
 * that touch the player go through a handle, as it may be gone by then.
 */
#include "world/player/player.h"

#include <algorithm>

#include "services/bus/notifications.h"
#include "data/tables/enum_registry.h"
#include "data/tables/game_info_record.h"
#include "engine/anim/animator.h"
#include "engine/io/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/time/time.h"
#include "world/game_layers.h"
#include "services/sound/sound_manager.h"
#include "data/gamedata/game_data.h"
#include "world/hazards/poison_river.h"
#include "world/hazards/side_attacker.h"
#include "world/hazards/toxic_mon.h"
#include "world/player/player_states.h"
#include "services/scene/scene_services.h"

namespace {

using Codes = StateCodes::Player;

constexpr float kOn1FMargin = 0.5f;
constexpr float kFallingSpeed = -6.f;
constexpr float kLandingDustRayLength = 1.f;
constexpr float kDustBelowFeet = 0.25f;
constexpr float kBalloonPostSeconds = 1.f;
constexpr float kStoneDropDelay = 0.1f;
// Has to stay longer than kStoneDropDelay, so that the body has been moved down before input is
// given back.
constexpr float kStoneUnlockDelay = 0.2f;
constexpr float kDissolveSeconds = 2.f;
// The amount runs linearly: -0.1 at the start, 0.78 after one second and about 1.66 at the end of
// the two seconds.
constexpr float kDissolveRate = 0.88f;
constexpr float kDissolveStart = -0.1f;
constexpr const char* kDissolveAmount = "_DissolveAmount";

}  // namespace

Player::Player() = default;
Player::~Player() = default;

// Resurrection counts as dead, so jumps and the stone jobs stay away from the body until the
// revival is over.
bool Player::IsDead() const {
  const int code = StateCode();
  return code == Codes::KilledByEnemy || code == Codes::KilledByPoison || code == Codes::Resurrection;
}

bool Player::IsEnableJump() const {
  const int code = StateCode();
  return !IsDead() && (code == Codes::Idle || code == Codes::ReadyToJump) && !LockInput;
}

bool Player::IsOn1F() const {
  SceneServices* director = SceneServices::TryCurrent();
  // Without scene services or a known ground height the answer is false. With the ground at 2.0,
  // any height below 2.5 counts as the first floor.
  const std::optional<float> ground = director ? director->GroundFloorY() : std::nullopt;
  return ground && transform().position().y < *ground + kOn1FMargin;
}

const std::string& Player::CharacterName() const {
  // The function returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  if (!CharacterInfo || !SceneServices::TryCurrent()) return none;
  return SceneServices::String().Get("Character", CharacterInfo->GetFieldData<std::string>("CharacterName"));
}

void Player::SetCharacter(eCharacterType type) {
  if (type != eCharacterType::Pelko) ChangeCharacterLook(type);
  CharacterInfo = GameData::CharacterInfo(type);
  if (!CharacterInfo) engine::Log::Error("[Player::SetCharacter]Unknown Character Type - " + Oakhollow::EnumName(type));
  // Stored even when the record is missing; CharacterInfo is then null and CharacterName answers
  // with an empty string.
  CharacterType = type;
}

engine::GameObject* Player::ChangeCharacterLook(eCharacterType characterType) {
  engine::GameObject* look = Character::ChangeCharacterLook(characterType);
  if (!look) return nullptr;
  engine::Animator* animator = look->GetComponent<engine::Animator>();
  // The previous animator went away with the old look, so the handle must follow the new one. A
  // look without an animator gets an empty handle, which StopAnimation tolerates.
  LinkedAnimator = animator ? animator->handle<engine::Animator>() : engine::Handle<engine::Animator>();
  return look;
}

void Player::ChangeState(int code, float value1, float value2) { _fsm.ChangeState(code, value1, value2); }

// The ratio scales JumpSpeed: 0.5 hands the jump state half the speed, and a normal tap passes 1.
void Player::Jump(float powerRatio) { _fsm.ChangeState(Codes::Jump, JumpSpeed * powerRatio, 0); }

void Player::ToggleStateLog() { _fsm.ShowDebugLog = !_fsm.ShowDebugLog; }

void Player::DetachPhysics() {
  // Out of the world now; the components themselves go at the end of the frame.
  if (RigidBody) {
    RigidBody->SetEnabled(false);
    engine::Component::Destroy(RigidBody);
  }
  if (BoxCollider) {
    BoxCollider->SetEnabled(false);
    engine::Component::Destroy(BoxCollider);
  }
  // Cleared at once, since the components are already marked for destruction: later null checks
  // then skip them, and a second call does nothing.
  RigidBody = nullptr;
  BoxCollider = nullptr;
}

void Player::GetOnAirballoon() {
  ChangeState(Codes::Idle);
  // With gravity and speed at zero the body hangs still during the wait. Input is locked here and
  // this method does not unlock it.
  if (RigidBody) {
    RigidBody->SetGravityScale(0);
    RigidBody->SetVelocity({0, 0});
  }
  LockInput = true;
  // Captures nothing of the player, so the notification goes out even if the player is destroyed
  // within that second.
  DelegationWorker::CreateReservedJob(kBalloonPostSeconds,
                                      [] { SceneServices::Notification().Send(Notifications::GetOnAirballoon); });
}

void Player::AddObserver(int32_t notiID, NotiHandler handler) { _subscriptions.Add(notiID, std::move(handler)); }

void Player::KilledByPosison() {
  // Must come before the poison material is applied: it ends by restoring the default material and
  // would otherwise take the poison one off again.
  ResetGlow();
  if (!MaterialOnPoison) return;
  ApplyMaterial(MaterialOnPoison);
  MaterialOnPoison->SetFloat(kDissolveAmount, kDissolveStart);
  // Two jobs would write different amounts to the same material, so an earlier dissolve is stopped
  // first.
  if (_dissolveCanceller) _dissolveCanceller();
  // The job shares ownership of the material and does not refer to the player.
  std::shared_ptr<engine::Material> material = MaterialOnPoison;
  // The job keeps its own clock: a death in play allocates nothing.
  _dissolveCanceller = DelegationWorker::CreateJobOnUpdate(kDissolveSeconds, [material, elapsed = 0.f]() mutable {
    elapsed += engine::Time::deltaTime();
    material->SetFloat(kDissolveAmount, kDissolveRate * elapsed + kDissolveStart);
  });
}

void Player::KeepWithinSides() {
  // With a limit of 2.5, an x of 2.7 becomes 2.5 and -3 becomes -2.5. Inside the limits the method
  // returns without writing the transform. The velocity is left as it is.
  engine::Vec3 p = transform().position();
  if (p.x > AllowedPositionX) {
    p.x = AllowedPositionX;
  } else if (p.x < -AllowedPositionX) {
    p.x = -AllowedPositionX;
  } else {
    return;
  }
  transform().SetPosition(p);
}

// --- Engine hooks ---

void Player::Start() {
  _fsm.AddState(Codes::Idle, std::make_unique<PlayerIdleState>());
  _fsm.AddState(Codes::ReadyToJump, std::make_unique<PlayerReadyToJumpState>());
  _fsm.AddState(Codes::Jump, std::make_unique<PlayerJumpState>());
  _fsm.AddState(Codes::Move, std::make_unique<PlayerMoveState>());
  _fsm.AddState(Codes::Falling, std::make_unique<PlayerFallingState>());
  _fsm.AddState(Codes::JumpToDown, std::make_unique<PlayerJumpToDownState>());
  _fsm.AddState(Codes::EscapeDanger, std::make_unique<PlayerEscapeDangerState>());
  _fsm.AddState(Codes::KilledByPoison, std::make_unique<PlayerKilledByPoison>());
  _fsm.AddState(Codes::KilledByEnemy, std::make_unique<PlayerKilledByEnemy>());
  _fsm.AddState(Codes::Resurrection, std::make_unique<PlayerResurrectionState>());
  // The states have to be registered before this, as Idle is the one to start in; the
  // subscriptions follow, so a handler finds a machine that already has a state.
  _fsm.Initialize(this, Codes::Idle);

  for (int32_t code : {Notifications::ScreenTouchDown, Notifications::ScreenTouchUp, Notifications::LeftSwipe,
                       Notifications::RightSwipe, Notifications::DownSwipe})
    _subscriptions.Add<&Player::OnInput>(code, this);
  _subscriptions.Add<&Player::OnKilled>(Notifications::PlayerKilledBySideAttacker, this);
  _subscriptions.Add<&Player::OnKilled>(Notifications::PlayerKilledByPoison, this);
  _subscriptions.Add<&Player::OnStrikedStone>(Notifications::StoneStrikedByJump, this);

  ReadyToSkill();
  ReadyToPlaySound();

  // Sent last, so that whoever reacts to it meets a player with its states and handlers in place.
  SceneServices::Notification().Send(Notifications::ReadyToPlayer, {&gameObject()});
}

void Player::FixedUpdate() {
  // The machine runs first, so a waiting gesture is tried against the state reached in this step
  // and not the one before.
  _fsm.Update();
  PlayBufferedInput();
  // A body struck by an enemy is exempt and may leave the sides.
  if (StateCode() != Codes::KilledByEnemy) KeepWithinSides();
  // Idle at more than 6 units a second downwards means the floor is gone. Other states are not
  // interrupted by this check.
  if (RigidBody && RigidBody->velocity().y < kFallingSpeed && StateCode() == Codes::Idle)
    ChangeState(Codes::Falling);
}

void Player::OnCollisionEnter2D(const engine::Collision2D& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other) return;
  const engine::Vec3 p = transform().position();
  const float otherY = other->transform().position().y;
  if (other->layer() == GameLayers::Floor) {
    // A floor's y is its walking surface. A head meeting a slab from below is no landing: counting it
    // would hand out the floor above without climbing it.
    if (p.y <= otherY) return;
    // The height is computed from the floor rather than read from the body, so it does not vary
    // with how deep the contact was.
    SceneServices::Notification().Send(Notifications::PlayerLandedOnFloor, {otherY + IntervalFromFloor});
    if (StateCode() == Codes::Falling) {
      const engine::Vec3 feet = transform().position();
      // The ray goes up one unit from the body's position; dust is shown when it meets nothing on
      // the enemy layer. Landings outside the Falling state raise no dust.
      if (!engine::Physics2D::Raycast({feet.x, feet.y}, {0, 1}, kLandingDustRayLength,
                                      engine::Layers::Mask(GameLayers::Enemy)))
        if (SceneServices* director = SceneServices::TryCurrent())
          director->ShowDustOnLanding(feet - engine::Vec3{0, kDustBelowFeet, 0});
    }
    return;
  }
  // Contact from above the stone's own height is fatal. No object is sent along, so CauseOf
  // settles on Stone and OnKilled leaves the facing alone.
  if (other->CompareTag("Stone") && p.y > otherY)
    SceneServices::Notification().Send(Notifications::PlayerKilledBySideAttacker);
}

void Player::OnDestroy() {
  if (_dissolveCanceller) _dissolveCanceller();
  if (_batGlowCanceller) _batGlowCanceller();
  // The handlers are bound to this object, so a notification after its destruction would call into
  // freed memory.
  _subscriptions.CancelAll();
}

// --- Bus handlers ---

namespace {
// Wider than IsDead by EscapeDanger: during the escape the player is alive but takes no input.
bool Unreachable(int code) {
  return code == Codes::KilledByEnemy || code == Codes::KilledByPoison ||
         code == Codes::EscapeDanger || code == Codes::Resurrection;
}
}  // namespace

void Player::OnInput(int32_t notiID, const NotiParams&) {
  // The waiting gesture is wiped too, so a swipe made before a death does not play after the
  // revival.
  if (Unreachable(StateCode())) {
    _bufferedInput = 0;
    return;
  }
  if (notiID == Notifications::ScreenTouchDown) {
    // A new touch speaks for itself: what the last one left waiting is forgotten.
    _bufferedInput = 0;
    if (!LockInput && StateCode() == Codes::Idle) ChangeState(Codes::ReadyToJump);
    return;
  }
  if (TryInput(notiID)) {
    _bufferedInput = 0;
    return;
  }
  // One slot, no queue: a later gesture replaces the one waiting. Gestures refused because of
  // LockInput wait here as well.
  _bufferedInput = notiID;
  _bufferedInputAt = engine::Time::time();
}

// True means the gesture is used up; false means it may be tried again later, which is why a lock
// or a busy state answers false.
bool Player::TryInput(int32_t notiID) {
  if (LockInput || Unreachable(StateCode())) return false;
  switch (notiID) {
    case Notifications::ScreenTouchUp:
      if (!IsEnableJump()) return false;
      Jump(1);
      return true;
    case Notifications::LeftSwipe:
    case Notifications::RightSwipe:
      if (!IsEnableJump()) return false;
      ChangeState(Codes::Move, notiID == Notifications::LeftSwipe ? -MoveSpeed.x : MoveSpeed.x, MoveSpeed.y);
      return true;
    case Notifications::DownSwipe:
      // Unlike taps and side swipes this does not ask IsEnableJump, so it also works in mid-jump.
      // On the first floor there is nothing below to drop to, so it ends in Idle.
      ChangeState(IsOn1F() ? Codes::Idle : Codes::JumpToDown);
      return true;
    default:
      return true;  // nothing to keep
  }
}

void Player::PlayBufferedInput() {
  // Zero stands for an empty slot, so no gesture notification may have the id 0.
  if (_bufferedInput == 0) return;
  if (engine::Time::time() - _bufferedInputAt > PlayerTuning::InputBufferSeconds) {
    _bufferedInput = 0;
    return;
  }
  // A refused gesture stays in the slot with its original time, so retrying does not extend its
  // life.
  if (TryInput(_bufferedInput)) _bufferedInput = 0;
}

eDeathCause Player::CauseOf(int32_t notiID, const NotiParams& parameters) {
  // The hazard that kills names itself in the first slot; a stone falling on the character does not.
  engine::GameObject* by = parameters.empty() ? nullptr : parameters[0].AsObject().get();
  if (notiID == Notifications::PlayerKilledByPoison) {
    // River and monster are recognised by component; any other poison, including one that names no
    // object, counts as gas.
    if (by && by->GetComponent<PoisonRiver>()) return eDeathCause::River;
    if (by && by->GetComponent<ToxicMon>()) return eDeathCause::Monster;
    return eDeathCause::Gas;
  }
  return by && by->GetComponent<SideAttacker>() ? eDeathCause::Missile : eDeathCause::Stone;
}

void Player::OnKilled(int32_t notiID, const NotiParams& parameters) {
  // Set before the state changes, so whatever runs on entering the death state can already read
  // the cause.
  _deathCause = CauseOf(notiID, parameters);
  if (const char* sound = DeathCauseSound(_deathCause); *sound) SoundManager::Instance().PlayEffectSound(sound);
  if (notiID == Notifications::PlayerKilledByPoison) {
    ChangeState(Codes::KilledByPoison);
    return;
  }
  if (!parameters.empty()) {
    if (engine::GameObject* attacker = parameters[0].AsObject().get()) {
      const float ax = attacker->transform().position().x;
      const float px = transform().position().x;
      // Turns the character towards the attacker: one at x 3 against a player at x 1 makes it face
      // right. At equal x the facing stays.
      if (ax > px) {
        FlipX(true);
      } else if (ax < px) {
        FlipX(false);
      }
    }
  }
  ChangeState(Codes::KilledByEnemy);
}

void Player::OnStrikedStone(int32_t, const NotiParams& parameters) {
  // The first slot must be present here, as it is read without a check for an empty list.
  if (parameters[0].AsBool()) return;  // broken: the jump goes on through
  LockInput = true;
  if (RigidBody) RigidBody->SetVelocity({0, 0});
  // The head is inside the slab above now; the box stays off until the body is back under it.
  _headBlockedByStone = true;

  engine::Handle<Player> self = handle<Player>();
  DelegationWorker::CreateReservedJob(kStoneDropDelay, [self] {
    Player* p = self.get();
    // If the character was killed during the delay, the death state keeps the body where it is.
    if (!p || p->IsDead()) return;
    if (p->IsEnablePhysics()) {
      // Off during the move, so that the shift out of the slab is not itself taken as a contact.
      p->BoxCollider->SetEnabled(false);
      // From 5.0, with a drop of 0.3 and a take-off height of 4.9, the result is 4.9 rather than
      // 4.7.
      engine::Vec3 pos = p->transform().position();
      // Never below the floor it jumped from, or the box would come back inside that floor.
      pos.y = std::max(pos.y - PlayerTuning::BlockedHeadDrop, p->_takeOffPositionY);
      p->transform().SetPosition(pos);
      p->RigidBody->SetVelocity({0, 0});
      // The body must be where the transform now is before the box rejoins it, or the box would join
      // at the old place's offset.
      engine::Physics2D::Get().SyncTransforms();
    }
    // Done before the box returns, so a floor contact that follows finds the state Falling and is
    // treated as a landing from a fall.
    p->ChangeState(Codes::Falling);
    if (p->IsEnablePhysics()) p->BoxCollider->SetEnabled(true);
  });
  DelegationWorker::CreateReservedJob(kStoneUnlockDelay, [self] {
    Player* p = self.get();
    if (!p) return;
    // The lock and the flag are cleared even for a dead character, or a revival would start with
    // input still blocked. The box is given back to a living one alone.
    p->LockInput = false;
    p->_headBlockedByStone = false;
    if (!p->IsDead() && p->IsEnablePhysics()) p->BoxCollider->SetEnabled(true);
  });
}
