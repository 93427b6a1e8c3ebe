/*
 * A two-phase timer drives one trigger box and one particle system: a small fixed box while
 * puffing, the scaled box while blasting. Update flips the phase whenever the period runs out, and
 * the scaled box arrives through a delayed job that first checks its phase number. Awake reads the
 * template's box, the base for scaling and for the reset in OnDisable, so it has to run before
 * SetScale. A hit is announced once, then the box stays off until the next OnEnable.
 */
#include "world/hazards/poison_gas.h"

#include <cmath>
#include <limits>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/anim/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "world/hazards/hazard_contact.h"
#include "foundation/fsm/state_codes.h"
#include "foundation/objectfx/engine_extension.h"
#include "world/player/player.h"
#include "services/scene/scene_services.h"

namespace {

// The blast reaches across only a moment after the gas starts to blow.
constexpr float kBlastDelaySeconds = 0.3f;
// Factor on the particles' sideways speed during a blast: at scale 1.5 the multiplier is 6,
// against 1.5 while puffing.
constexpr float kBlowingDrift = 4.f;

}  // namespace

void PoisonGas::Awake() {
  _collider = GetComponent<engine::BoxCollider2D>();
  _particle = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
  if (_collider) {
    _originColliderSize = _collider->size();
    _originColliderOffset = _collider->offset();
  }
  if (SceneServices* director = SceneServices::TryCurrent(); director && director->Type() == eDirectorType::Test)
    SetScale(1);
}

void PoisonGas::OnEnable() {
  if (_particle) _particle->Play();
  if (_collider) _collider->SetEnabled(true);
  _damagedToPlayer = false;
  _elapsedSeconds = 0;
  _subscriptions.Add<&PoisonGas::OnStopBySkill>(Notifications::StopLevelObjectsBySkill, this);
}

void PoisonGas::OnDisable() {
  ++_phaseSerial;
  if (_particle) _particle->Stop(true);
  if (_collider) {
    _collider->SetSize(_originColliderSize);
    _collider->SetOffset(_originColliderOffset);
  }
}

void PoisonGas::SetScale(float scaleFactor) {
  Scale = scaleFactor;
  // From the template's box, which a returned vent gets back, so a second call does not compound.
  _colliderSize = {_originColliderSize.x * Scale, _originColliderSize.y};
  // The offset grows by half of what the width gains: scale 1.5 makes the box 1.5 times as wide
  // but moves its centre out only 1.25 times.
  _colliderOffset = {_originColliderOffset.x * (1 + (Scale - 1) * 0.5f), _originColliderOffset.y};
  if (_collider) {
    _collider->SetSize(_colliderSize);
    _collider->SetOffset(FacingOffset(_colliderOffset));
  }
  SetParticleMultiplier(Scale * kBlowingDrift);
  SceneServices* director = SceneServices::TryCurrent();
  // Outside a game scene the vent is always put at the left wall. The side is settled before
  // Deactivate, whose box offset depends on it.
  FlipToRight(director && director->Type() == eDirectorType::Game && Oakhollow::EngineExtension::YesOrNo());
  Deactivate();
}

void PoisonGas::FlipToRight(bool flag) {
  engine::Vec3 position = transform().position();
  const float a = std::fabs(position.x);
  position.x = flag ? a : -a;
  transform().SetPosition(position);
  transform().SetRotation(flag ? engine::Quat::Euler(0, 180, 0) : engine::Quat::Identity());
  _blowsLeft = flag;
  // The picture and the gas follow the turn; the physics box does not, so it is mirrored by hand.
  if (_collider) _collider->SetOffset(FacingOffset(_collider->offset()));
}

// Works from the absolute value, so mirroring an already mirrored offset is harmless: blowing
// left, both 0.5 and -0.5 give -0.5.
engine::Vec2 PoisonGas::FacingOffset(engine::Vec2 offset) const {
  const float x = std::fabs(offset.x);
  return {_blowsLeft ? -x : x, offset.y};
}

void PoisonGas::Deactivate() {
  ++_phaseSerial;
  SetParticleMultiplier(Scale);
  _activated = false;
  if (_collider) {
    _collider->SetSize(Vectors::PoisonGas::SizeOnDeactivate);
    _collider->SetOffset(FacingOffset(Vectors::PoisonGas::OffsetOnDeactivate));
  }
}

void PoisonGas::Activate() {
  const uint32_t phase = ++_phaseSerial;
  SetParticleMultiplier(Scale * kBlowingDrift);
  _activated = true;
  engine::Handle<PoisonGas> self = handle<PoisonGas>();
  // With the default 2 second period the scaled box is out for about 1.7 seconds of each blast.
  // The handle covers a vent destroyed during the wait.
  DelegationWorker::CreateReservedJob(kBlastDelaySeconds, [self, phase] {
    PoisonGas* vent = self.get();
    if (!vent || vent->_phaseSerial != phase || !vent->_collider) return;
    vent->_collider->SetSize(vent->_colliderSize);
    vent->_collider->SetOffset(vent->FacingOffset(vent->_colliderOffset));
  });
  SceneServices::Notification().Send(Notifications::PoisonGasActivated, {transform().position()});
}

void PoisonGas::Update() {
  _elapsedSeconds += engine::Time::deltaTime();
  if (_elapsedSeconds < ActivatePeriodSeconds) return;
  // Time beyond the period is dropped, so one long frame flips the phase once.
  _elapsedSeconds = 0;
  if (_activated)
    Deactivate();
  else
    Activate();
}

void PoisonGas::OnTriggerEnter2D(engine::Collider2D& other) { DetectPlayer(other); }
// Staying counts as well as entering, since a character who crouched on the way in can stand up
// inside the gas.
void PoisonGas::OnTriggerStay2D(engine::Collider2D& other) { DetectPlayer(other); }

void PoisonGas::DetectPlayer(engine::Collider2D& other) {
  if (_damagedToPlayer) return;
  hazard_contact::Touched touched = hazard_contact::Of(other);
  if (!touched.isPlayer) return;
  // Returns before the hit is marked as spent, so the next contact is judged afresh.
  if (touched.player && touched.player->StateCode() == StateCodes::Player::ReadyToJump) return;
  _damagedToPlayer = true;
  if (_collider) _collider->SetEnabled(false);
  SceneServices::Notification().Send(Notifications::DamagedByPoisonGas, {&gameObject()});
}

void PoisonGas::OnStopBySkill(int32_t /*notiID*/, const NotiParams& parameters) {
  float casterY = 0;
  if (!hazard_contact::CasterHeight(parameters, casterY)) return;
  // The reach is strictly under 10: a cast at height 12 stops a vent at 21 but not one at 22.
  if (!hazard_contact::WithinSkillReach(transform().position().y, casterY)) return;
  if (_particle) _particle->Pause();
  // Frozen in whatever phase it is in, for the rest of its time in the level.
  ActivatePeriodSeconds = std::numeric_limits<float>::max();
}

void PoisonGas::SetParticleMultiplier(float multiplier) {
  if (_particle) _particle->velocityOverLifetimeXMultiplier = multiplier;
}
