/*
 * Carries a missile level across the screen, reports its first hit on a standing player and hands
 * the missile back for pooling. Initialize has to run for each use: it clears what the last flight
 * left behind and puts the missile at its start bound. Update then takes it to the opposite bound,
 * while both trigger callbacks feed one hit path that can turn into a knock-away. Either ending
 * goes through ReportForPooling, which asks once per flight.
 */
#include "world/hazards/side_attacker.h"

#include <cmath>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "data/gamedata/skill_types.h"
#include "world/hazards/hazard_contact.h"
#include "foundation/objectfx/engine_extension.h"
#include "world/player/player.h"
#include "services/scene/scene_services.h"

namespace {

constexpr float kKnockAwaySpeedX = 15.f;
constexpr float kKnockAwaySpeedY = 20.f;
constexpr float kKnockAwayStraightUp = 40.f;
constexpr float kKnockedAwayLifeSeconds = 1.f;

// Both halves must hold: another show of the same escape skill leaves the missile flying.
bool KnocksMissilesAway(const Player& player) {
  return player.ActivatedSkill == eSkillEffect::EscapeFromSideAttacker &&
         (player.SkillShow == eSkillShow::SwingTheBat || player.SkillShow == eSkillShow::UpperDragonJump);
}

}  // namespace

void SideAttacker::Awake() {
  _collider = GetComponent<engine::BoxCollider2D>();
  if (!LookObjectRoot)
    if (engine::Transform* look = transform().Find("Look")) LookObjectRoot = &look->gameObject();
}

void SideAttacker::OnEnable() {
  _subscriptions.Add<&SideAttacker::OnStopBySkill>(Notifications::StopLevelObjectsBySkill, this);
}

void SideAttacker::Initialize(float velocity, bool lookToRight) {
  // Raised for each use, so a pooling job still waiting from the last flight finds another number
  // and does nothing.
  ++_flightSerial;
  _velocity = velocity;
  _sendedDamageToPlayer = false;
  _knockedAway = false;
  _reported = false;
  // A pooled missile keeps the velocity of its last knock-away.
  if (auto* body = GetComponent<engine::Rigidbody2D>()) body->SetVelocity({0, 0});
  SetDirection(lookToRight);
  // With the bound at 5, a missile facing right starts at -5 and leaves at 5: ten units, or five
  // seconds at velocity 2.
  Oakhollow::EngineExtension::SetPositionX(&gameObject(), lookToRight ? -_maxPositionX : _maxPositionX);
}

void SideAttacker::SetDirection(bool isRight) {
  _bLookToRight = isRight;
  if (_collider) {
    // The box is rebuilt on the body where the body stands; a body not yet moved to where the spot just
    // put the missile would carry the box at the old place.
    if (_collider->attachedRigidbody()) engine::Physics2D::Get().SyncTransforms();
    engine::Vec2 offset = _collider->offset();
    // Taking the absolute value first makes this repeatable on a pooled missile: an offset of 0.3
    // or -0.3 becomes 0.3 facing right and -0.3 facing left.
    offset.x = isRight ? std::fabs(offset.x) : -std::fabs(offset.x);
    _collider->SetOffset(offset);
  }
  if (LookObjectRoot)
    LookObjectRoot->transform().SetLocalRotation(isRight ? engine::Quat::Euler(0, 180, 0) : engine::Quat::Identity());
}

void SideAttacker::Update() {
  const float x = transform().position().x + engine::Time::deltaTime() * (_bLookToRight ? _velocity : -_velocity);
  // Only the bound ahead ends the flight. A missile facing right that is knocked left passes -5
  // without counting as gone, and the delayed job reports it instead.
  const bool gone = _bLookToRight ? x > _maxPositionX : x < -_maxPositionX;
  Oakhollow::EngineExtension::SetPositionX(&gameObject(), x);
  if (!gone) return;
  ReportForPooling();
  gameObject().SetActive(false);
}

void SideAttacker::ReportForPooling() {
  if (_reported) return;
  // Set before sending, so a listener that leads back here cannot report the flight twice.
  _reported = true;
  SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {&gameObject()});
}

void SideAttacker::OnTriggerEnter2D(engine::Collider2D& other) { SendDamageToPlayer(other); }
void SideAttacker::OnTriggerStay2D(engine::Collider2D& other) { SendDamageToPlayer(other); }

// Enter and Stay both come here, so a player who was crouching when the missile arrived is still
// hit on standing up inside its box.
void SideAttacker::SendDamageToPlayer(engine::Collider2D& other) {
  if (_sendedDamageToPlayer) return;
  hazard_contact::Touched touched = hazard_contact::Of(other);
  if (!touched.isPlayer || hazard_contact::CrouchingOrDead(touched.player)) return;
  SceneServices::Notification().Send(Notifications::DamagedBySideAttacker, {&gameObject()});
  _sendedDamageToPlayer = true;
  // The skill logic has just judged the hit; an escape that swings knocks the missile off.
  Player* player = touched.player;
  if (player && !player->isDestroyed() && KnocksMissilesAway(*player) &&
      player->StateCode() != StateCodes::Player::ReadyToJump)
    KnockAway(*player);
}

void SideAttacker::KnockAway(Player& player) {
  // Update keeps running, but with no speed of its own it leaves the sideways motion to the body.
  _velocity = 0;
  _knockedAway = true;
  if (auto* body = GetComponent<engine::Rigidbody2D>()) {
    const float missileX = transform().position().x;
    const float playerX = player.transform().position().x;
    if (playerX > missileX) {
      player.FlipX(false);
      body->SetVelocity({-kKnockAwaySpeedX, kKnockAwaySpeedY});
    } else if (playerX < missileX) {
      player.FlipX(true);
      body->SetVelocity({kKnockAwaySpeedX, kKnockAwaySpeedY});
    } else {
      body->SetVelocity({0, kKnockAwayStraightUp});
    }
  }
  // Reported once per flight: a missile that flies out past the far bound first has reported itself.
  engine::Handle<SideAttacker> self = handle<SideAttacker>();
  const uint32_t flight = _flightSerial;
  DelegationWorker::CreateReservedJob(kKnockedAwayLifeSeconds, [self, flight] {
    SideAttacker* missile = self.get();
    if (missile && missile->_flightSerial == flight) missile->ReportForPooling();
  });
}

// A missile within reach of the caster stops and hangs where it is, still active.
void SideAttacker::OnStopBySkill(int32_t /*notiID*/, const NotiParams& parameters) {
  float casterY = 0;
  if (hazard_contact::CasterHeight(parameters, casterY) &&
      hazard_contact::WithinSkillReach(transform().position().y, casterY))
    _velocity = 0;
}
