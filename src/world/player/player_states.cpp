/*
 * Runs the climbing character from state to state: Enter sets the pose, speed and collider, and
 * the way out is a check in Execute, a landing notification or a delayed job. A jump hands over to
 * Falling once the rise ends, and Falling to Idle or, with a touch still held, to ReadyToJump.
 * Jump and Move read their speeds from Value1 and Value2, so those must be set before the state is
 * entered. Delayed state changes hold a handle and compare the state code again when they run,
 * since the player may be gone or busy with something else by then.
 */
#include "world/player/player_states.h"

#include <cmath>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/tween/tween_manager.h"
#include "world/game_layers.h"
#include "world/hazards/stone.h"
#include "world/player/player.h"
#include "world/run/play_run.h"

namespace {

using Codes = StateCodes::Player;

constexpr float kStateChangeDelay = 0.01f;
constexpr float kStoneFlyAwayPower = 40.f;
constexpr float kDustBelowFeet = 0.25f;
constexpr float kMoveDustSideOffset = 0.4f;
constexpr float kEscapeSeconds = 0.3f;
constexpr float kResurrectionSeconds = 2.f;
constexpr float kKilledTurnDegrees = 80.f;
constexpr float kKilledTurnSeconds = 0.25f;
constexpr engine::Vec2 kKilledFlight{15.f, 30.f};

// A player without a linked animator still runs through its states; only the pose is skipped.
void SetPose(Player* player, int pose) {
  if (engine::Animator* animator = player->LinkedAnimator.get()) animator->SetInteger("StateId", pose);
}

void Post(int32_t code, const NotiParams& parameters = NotiParams::Empty()) {
  SceneServices::Notification().Send(code, parameters);
}

// Does nothing while physics is off, so callers need no check of their own before reaching for
// BoxCollider.
void SetColliderEnabled(Player* player, bool enabled) {
  if (player->IsEnablePhysics()) player->BoxCollider->SetEnabled(enabled);
}

// The position stands 0.346 above the floor, so going down 0.25 puts the dust about 0.1 above the
// floor's surface.
void ShowDustOnLanding(Player* player) {
  if (SceneServices* director = SceneServices::TryCurrent())
    director->ShowDustOnLanding(player->transform().position() - engine::Vec3{0, kDustBelowFeet, 0});
}

}  // namespace

// --- Idle ---

PlayerIdleState::PlayerIdleState() : FSMState(Codes::Idle) {}

// Speed and collider stay as the previous state left them, and with an empty Execute it lasts
// until something outside changes the state.
void PlayerIdleState::Enter(Player* player) { SetPose(player, PlayerPose::Standing); }

// --- ReadyToJump ---

PlayerReadyToJumpState::PlayerReadyToJumpState() : FSMState(Codes::ReadyToJump) {}

void PlayerReadyToJumpState::Enter(Player* player) {
  SetPose(player, PlayerPose::Crouching);
  Post(Notifications::PlayerDown);
  SceneServices* scene = SceneServices::TryCurrent();
  // PlayRun::Current casts the same current scene, so a non-null run means scene is non-null too.
  // Outside a run the handle stays empty and Execute never ends the crouch.
  _scene = PlayRun::Current() ? scene->handle<SceneServices>() : engine::Handle<SceneServices>();
}

void PlayerReadyToJumpState::Execute(Player* player) {
  // Only in the run it crouched in: a scene change in between leaves the pose to the new scene.
  SceneServices* scene = _scene.get();
  PlayRun* run = PlayRun::Current();
  if (!scene || !run || scene != SceneServices::TryCurrent()) return;
  if (scene->IsHoldingTouch()) return;
  // In the tutorial the crouch outlasts the touch, so letting go does not bring back Idle from
  // here.
  if (run->State() == PlayRun::eGameState::Tutorial) return;
  player->ChangeState(Codes::Idle);
}

// Sent whichever state follows, a jump as well as Idle, so that the PlayerDown from Enter gets its
// counterpart.
void PlayerReadyToJumpState::Exit(Player*) { Post(Notifications::ReleasePlayerDown); }

// --- Jump ---

PlayerJumpState::PlayerJumpState() : FSMState(Codes::Jump) {}

void PlayerJumpState::Enter(Player* player) {
  _detectedStoneToHead = false;
  SetPose(player, PlayerPose::InTheAir);
  _jumpPower = {0, Value1};
  // Recorded before the body gets its speed, while it is still at the height it jumps from.
  player->_takeOffPositionY = player->transform().position().y;
  // Without physics there is no rise: PlayerJump is not posted, and Execute does not go on to
  // Falling while physics stays off.
  if (!player->IsEnablePhysics()) return;
  player->RigidBody->SetVelocity(_jumpPower);
  // Off while rising, so the floor above is passed from below.
  player->BoxCollider->SetEnabled(false);
  Post(Notifications::PlayerJump, {Value1});
}

void PlayerJumpState::Execute(Player* player) {
  if (!player->IsEnablePhysics()) return;
  // With the tuned box the ray reaches 1.0 above the position while the top of the box lies at
  // 0.669, so a stone is noticed about a third of a unit before the head meets it.
  if (!_detectedStoneToHead) CheckHead(player, player->BoxCollider->size().y);
  // Tests for zero or less because a physics step can go from a slow rise straight to a slow fall.
  // Leaving runs Exit, which turns the box back on so that the fall can land.
  if (player->RigidBody && player->RigidBody->velocity().y <= 0) player->ChangeState(Codes::Falling);
}

void PlayerJumpState::Exit(Player* player) {
  // A head stopped by a stone is still inside the slab above; the stone handler brings the box back.
  if (player->_headBlockedByStone) return;
  SetColliderEnabled(player, true);
}

namespace {

// Null for a miss, for another tag and for a tagged object without the component; CheckHead takes
// each of these as a reason to try the shoulders.
Stone* StoneHit(const engine::RaycastHit2D& hit) {
  engine::GameObject* other = hit ? hit.gameObject() : nullptr;
  return other && other->CompareTag("Stone") ? other->GetComponent<Stone>() : nullptr;
}

// How far inside the box's sides the shoulder rays start: a stone the box only brushes is not struck.
constexpr float kShoulderInset = 0.02f;

}  // namespace

void PlayerJumpState::CheckHead(Player* player, float length) {
  const engine::Vec3 p = player->transform().position();
  const unsigned enemy = engine::Layers::Mask(GameLayers::Enemy);
  engine::RaycastHit2D hit = engine::Physics2D::Raycast({p.x, p.y}, {0, 1}, length, enemy);
  // The head is as wide as the box. A stone over a shoulder but clear of the middle would otherwise go
  // unseen: the rising body passes into it with its box off and comes out on top of it, a death no tap
  // could avoid. Such a stone is struck like one straight above.
  if (!StoneHit(hit)) {
    // A box 0.5 wide gives 0.25 - 0.02 = 0.23, so the shoulder rays rise 0.23 to the left and
    // right of the middle.
    const float half = player->BoxCollider->size().x * 0.5f - kShoulderInset;
    for (float dx : {-half, half}) {
      engine::RaycastHit2D shoulder = engine::Physics2D::Raycast({p.x + dx, p.y}, {0, 1}, length, enemy);
      // Only a stone replaces the middle result. Anything else over a shoulder is ignored, and
      // what the middle ray met still counts below.
      if (StoneHit(shoulder)) {
        hit = shoulder;
        break;
      }
    }
  }
  if (!hit) return;
  engine::GameObject* other = hit.gameObject();
  if (!other) return;
  if (other->CompareTag("Stone")) {
    if (Stone* stone = other->GetComponent<Stone>()) {
      // Stops the head checks for the rest of this jump, so one stone is not struck again on every
      // tick; the next Enter clears it.
      _detectedStoneToHead = true;
      stone->OnStrike(player->SkillToActivate == eSkillEffect::RemoveStone, false, kStoneFlyAwayPower);
    }
    return;
  }
  // Something other than a stone is overhead: the box, off since take-off, comes back during the
  // rise so that the body can touch it.
  SetColliderEnabled(player, true);
}

// --- Landing states ---

PlayerLandingStateBase::PlayerLandingStateBase(int stateCode) : FSMState(stateCode) {}

// The registration points at this object, so a landing posted after its destruction would call
// into freed memory.
PlayerLandingStateBase::~PlayerLandingStateBase() { _playerLandingObserver.Cancel(); }

// Derived states call this first in their own Enter, so the listener is in place before they set
// the body moving.
void PlayerLandingStateBase::Enter(Player* player) {
  _player = player;
  _playerLandingObserver.Cancel();
  _playerLandingObserver = SceneServices::Notification().Register(
      Notifications::PlayerLandedOnFloor, NotiHandler::Of<&PlayerLandingStateBase::OnPlayerLanded>(this));
}

// A derived state with its own Exit has to call this one, as JumpToDown does, or it would go on
// hearing landings meant for later states.
void PlayerLandingStateBase::Exit(Player*) { _playerLandingObserver.Cancel(); }

void PlayerLandingStateBase::OnPlayerLanded(int32_t, const NotiParams& parameters) {
  Player* player = _player;
  if (!player || player->Fsm().GetCurrentState() != this) return;
  // Stopped before the snap, so that leftover speed does not carry the body off the height it is
  // about to be given.
  if (player->RigidBody) player->RigidBody->SetVelocity({0, 0});
  // The first parameter is the height to stand at. A landing posted without one skips the snap but
  // still leads to the state change.
  if (!parameters.empty()) {
    engine::Vec3 p = player->transform().position();
    p.y = parameters[0].AsFloat();
    if (StateID() == Codes::Move) {
      // Places are 1.675 apart. Landing at 1.60 rounds to place 1 and, being 0.075 off, is set to
      // 1.675; landing at 1.40 is 0.275 off, beyond HopSnap, and stays.
      const float place = std::round(p.x / PlayerTuning::HopDistance) * PlayerTuning::HopDistance;
      if (std::fabs(place - p.x) <= PlayerTuning::HopSnap) p.x = place;
    }
    player->transform().SetPosition(p);
  }
  // A dead player is still stopped and set on the floor, but no job is made that could bring it
  // back to Idle.
  if (player->IsDead()) return;

  // Outside this post: the next state may listen for landings itself.
  engine::Handle<Player> self = player->handle<Player>();
  const bool fromFall = StateID() == Codes::Falling;
  const int code = StateID();
  DelegationWorker::CreateReservedJob(kStateChangeDelay, [self, fromFall, code] {
    Player* p = self.get();
    // A kill or a new move in the meantime has the last word.
    if (!p || p->IsDead() || p->StateCode() != code) return;
    SceneServices* director = SceneServices::TryCurrent();
    const bool holding = director && director->IsHoldingTouch();
    // Only a fall with the touch still held goes straight into the next crouch; a hop or a drop
    // ends in Idle even then.
    p->ChangeState(holding && fromFall ? Codes::ReadyToJump : Codes::Idle);
  });
}

// --- Move ---

PlayerMoveState::PlayerMoveState() : PlayerLandingStateBase(Codes::Move) {}

void PlayerMoveState::Enter(Player* player) {
  PlayerLandingStateBase::Enter(player);
  SetPose(player, PlayerPose::InTheAir);
  _movePower = {Value1, Value2};
  const bool toRight = Value1 > 0;
  player->FlipX(toRight);
  if (SceneServices* director = SceneServices::TryCurrent()) {
    // The dust appears behind the hop: 0.4 to the left of the character when it moves right.
    const float side = toRight ? -kMoveDustSideOffset : kMoveDustSideOffset;
    director->ShowDustOnMove(player->transform().position() + engine::Vec3{side, 0, 0}, toRight);
  }
  if (player->RigidBody) player->RigidBody->SetVelocity(_movePower);
  // Goes out even when there is no body to move, unlike PlayerJump.
  Post(Notifications::PlayerMove);
}

// --- Falling ---

PlayerFallingState::PlayerFallingState() : PlayerLandingStateBase(Codes::Falling) {}

// Gives the body no speed of its own: it keeps what it had, and the base class waits for the
// landing.
void PlayerFallingState::Enter(Player* player) {
  PlayerLandingStateBase::Enter(player);
  SetPose(player, PlayerPose::Standing);
}

// --- JumpToDown ---

PlayerJumpToDownState::PlayerJumpToDownState() : PlayerLandingStateBase(Codes::JumpToDown) {}

void PlayerJumpToDownState::Enter(Player* player) {
  PlayerLandingStateBase::Enter(player);
  SetPose(player, PlayerPose::InTheAir);
  _disabledCollider = {};

  float length = 0;
  float width = 0;
  if (player->IsEnablePhysics()) {
    // The tuned box makes the rays 1.0 long. From 0.346 above the floor they reach the slab
    // underfoot but not the next floor, 2.0 lower.
    length = player->BoxCollider->size().y;
    width = player->BoxCollider->size().x;
    Post(Notifications::PlayerJumpToDown);
  }
  const engine::Vec3 p = player->transform().position();
  // The side rays, one box width out, find a floor whose edge the character stands on when its
  // middle is already past it.
  const float xs[] = {p.x, p.x - width, p.x + width};
  for (float x : xs) {
    engine::RaycastHit2D hit =
        engine::Physics2D::Raycast({x, p.y}, {0, -1}, length, engine::Layers::Mask(GameLayers::Floor));
    if (!hit) continue;
    hit.collider->SetEnabled(false);
    _disabledCollider = hit.collider->handle<engine::Collider2D>();
  }
}

void PlayerJumpToDownState::Exit(Player* player) {
  PlayerLandingStateBase::Exit(player);
  // The floor stays off until the state ends; turned on earlier, it could catch the body still
  // passing through it.
  if (engine::Collider2D* collider = _disabledCollider.get()) collider->SetEnabled(true);
  _disabledCollider = {};
  ShowDustOnLanding(player);
}

// --- KilledByEnemy ---

PlayerKilledByEnemy::PlayerKilledByEnemy() : FSMState(Codes::KilledByEnemy) {}

void PlayerKilledByEnemy::Enter(Player* player) {
  SetPose(player, PlayerPose::Standing);
  // The thrown body must not be stopped by floors on its way.
  if (player->BoxCollider) player->BoxCollider->SetEnabled(false);
  // Thrown away from the side it faces.
  const bool facingRight = player->IsLookingToRight();
  // Facing right gives a turn of 80 degrees and a velocity of (-15, 30); facing left mirrors both.
  const float angle = facingRight ? kKilledTurnDegrees : -kKilledTurnDegrees;
  const float speedX = facingRight ? -kKilledFlight.x : kKilledFlight.x;
  engine::Tweens()
      .Rotate(&player->gameObject(), {0, 0, angle}, kKilledTurnSeconds)
      .SetEase(engine::Ease::Linear);
  if (player->RigidBody) {
    // Without gravity the throw keeps a straight line instead of bending into an arc.
    player->RigidBody->SetGravityScale(0);
    player->RigidBody->SetVelocity({speedX, kKilledFlight.y});
  }
}

// --- KilledByPoison ---

PlayerKilledByPoison::PlayerKilledByPoison() : FSMState(Codes::KilledByPoison) {}

// There is no throw here, as the body leaves physics altogether. The delayed post captures
// nothing, so it does not depend on the player still existing.
void PlayerKilledByPoison::Enter(Player* player) {
  SetPose(player, PlayerPose::Standing);
  player->DetachPhysics();
  player->KilledByPosison();
  // Later, not now: this death usually comes out of a gas hit, and the bus refuses a post of a code
  // from inside a post of that same code.
  DelegationWorker::CreateReservedJob(kStateChangeDelay, [] { Post(Notifications::DamagedByPoisonGas); });
}

// --- EscapeDanger ---

PlayerEscapeDangerState::PlayerEscapeDangerState() : FSMState(Codes::EscapeDanger) {}

// SkillShow picks the look and sound and must be set before entry. The three shows listed return
// to Idle after 0.3 seconds, unless another state has taken over by then.
void PlayerEscapeDangerState::Enter(Player* player) {
  player->Glow(Character::Colors::WhiteGlow, 0.15f);
  SoundManager& sound = SoundManager::Instance();
  switch (player->SkillShow) {
    case eSkillShow::SwingTheBat:
      player->SwingTheBat();
      sound.PlayEffectSound("Sounds/SFX/Skill/Baseball_Bat");
      break;
    case eSkillShow::UpperDragonJump: {
      player->ShowRollingDragonJump();
      const std::string& jumpSound = player->CharacterSound("JumpSound");
      if (!jumpSound.empty()) sound.PlayEffectSound(jumpSound);
      sound.PlayEffectSound("Sounds/SFX/LevelObjects/StoneDestroy");
      break;
    }
    case eSkillShow::CrouchCharacter:
      SetPose(player, PlayerPose::Crouching);
      sound.PlayEffectSound("Sounds/SFX/Skill/EscapeDanger");
      break;
    default:
      // No pose of its own, so nothing ends it.
      return;
  }
  engine::Handle<Player> self = player->handle<Player>();
  DelegationWorker::CreateReservedJob(kEscapeSeconds, [self] {
    Player* p = self.get();
    if (p && p->StateCode() == Codes::EscapeDanger) p->ChangeState(Codes::Idle);
  });
}

// Runs on leaving, so the skill is also marked used when another state cuts the show short.
void PlayerEscapeDangerState::Exit(Player* player) { player->UsedSkill(); }

// --- Resurrection ---

PlayerResurrectionState::PlayerResurrectionState() : FSMState(Codes::Resurrection) {}

// Holds the state for two seconds; a change in the meantime makes the job do nothing.
void PlayerResurrectionState::Enter(Player* player) {
  engine::Handle<Player> self = player->handle<Player>();
  DelegationWorker::CreateReservedJob(kResurrectionSeconds, [self] {
    Player* p = self.get();
    if (p && p->StateCode() == Codes::Resurrection) p->ChangeState(Codes::Idle);
  });
}

// Announced when the state ends, not when it begins, with the player's object as the parameter.
void PlayerResurrectionState::Exit(Player* player) {
  Post(Notifications::Resurrected, {&player->gameObject()});
}
