#include "world/hazards/side_attacker_spot.h"

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "engine/time/time.h"
#include "world/hazards/hazard_contact.h"
#include "world/hazards/side_attacker.h"
#include "foundation/objectfx/engine_extension.h"
#include "foundation/pool/object_pool.h"
#include "services/scene/scene_services.h"

namespace {

constexpr float kWarningLeadSeconds = 1.f;
// The sign stands just inside the screen edge the missile comes from, a little under its flight line.
constexpr float kSignalX = 3.f;
constexpr float kSignalAboveFloor = 0.9f;
constexpr float kMissileAboveFloor = 1.f;
constexpr float kSignalFadeDelay = 0.8f;
constexpr float kSignalFadeSeconds = 0.4f;
constexpr float kSignalLifeSeconds = 1.5f;
// More than a spot ever has in the air at once: one every couple of seconds, each off screen in a few.
constexpr int kMissilesInFlight = 6;

}  // namespace

void SideAttackerSpot::OnEnable() {
  _subscriptions.Add<&SideAttackerSpot::OnPlayerKilledByEnemy>(Notifications::PlayerKilledBySideAttacker, this);
  _subscriptions.Add<&SideAttackerSpot::OnStopBySkill>(Notifications::StopLevelObjectsBySkill, this);
  // A later use of the floor's spot picks its side afresh, as the first did at its start.
  if (_started) _bLookToRight = Oakhollow::EngineExtension::YesOrNo();
}

void SideAttackerSpot::OnDisable() {
  // A floor reused from the pool shoots only when the generator switches its spot on again, and then
  // starts its rhythm from the beginning.
  SetEnabled(false);
  _elapsedSeconds = 0;
  _warnedBySignal = false;
  _bAllowedShot = true;
}

void SideAttackerSpot::Start() {
  _started = true;
  _bLookToRight = Oakhollow::EngineExtension::YesOrNo();
}

void SideAttackerSpot::Update() {
  if (Manualed) return;
  _elapsedSeconds += engine::Time::deltaTime();
  if (_elapsedSeconds > PopDelay && _bAllowedShot) {
    _warnedBySignal = false;
    _elapsedSeconds = 0;
    Shoot();
  } else if (_elapsedSeconds > PopDelay - kWarningLeadSeconds && _bAllowedShot && !_warnedBySignal) {
    _warnedBySignal = true;
    WarnToShoot();
  }
}

engine::GameObject* SideAttackerSpot::Take(const std::string& poolPath, const std::string& prefab) {
  if (Pool == engine::Handle<Oakhollow::ObjectPool>()) return engine::Prefabs::Instantiate(prefab);
  // A pool gone with its level gives nothing: this spot's floor is on its way out too.
  Oakhollow::ObjectPool* pool = Pool.get();
  return pool ? pool->Get(poolPath) : nullptr;
}

void SideAttackerSpot::Shoot() {
  engine::GameObject* missileObject = Take(SideAttackerPrefabPath, SideAttackerPrefab);
  if (!missileObject) return;
  Oakhollow::EngineExtension::SetPositionY(missileObject, transform().position().y + kMissileAboveFloor);
  missileObject->transform().SetParent(&transform());
  if (auto* missile = missileObject->GetComponent<SideAttacker>()) missile->Initialize(Velocity, _bLookToRight);
}

void SideAttackerSpot::PrepareSignal() {
  if (_signal.get()) return;
  // Made with the level, like the sign: the floor's room for it and for the missiles shot from it.
  transform().ReserveChildren(transform().childCount() + 1 + kMissilesInFlight);
  engine::GameObject* sign = Take(SignalPrefabPath, SignalPrefab);
  if (!sign) return;
  sign->transform().SetParent(&transform());
  sign->SetActive(false);
  _signal = sign->handle();
}

void SideAttackerSpot::WarnToShoot() {
  _signalPosition = {_bLookToRight ? -kSignalX : kSignalX, transform().position().y + kSignalAboveFloor, 0};
  PrepareSignal();
  if (engine::GameObject* sign = _signal.get()) {
    // The spot keeps its one sign and only shows and hides it, so a warning in play moves no object.
    // A warning that comes while the last one still shows starts it afresh; the older jobs then let it be.
    const uint32_t warning = ++_signalWarnings;
    sign->transform().SetPosition(_signalPosition);
    sign->SetActive(true);
    if (auto* animator = sign->GetComponentInChildren<engine::Animator>()) animator->Play("signal");
    engine::Handle<SideAttackerSpot> self = handle<SideAttackerSpot>();
    if (auto* sprite = sign->GetComponentInChildren<engine::SpriteRenderer>()) {
      Oakhollow::EngineExtension::SetAlpha(sprite, 1);
      engine::Handle<engine::SpriteRenderer> fading = sprite->handle<engine::SpriteRenderer>();
      DelegationWorker::CreateReservedJob(kSignalFadeDelay, [self, fading, warning] {
        SideAttackerSpot* spot = self.get();
        if (!spot || spot->_signalWarnings != warning) return;
        if (engine::SpriteRenderer* s = fading.get()) Oakhollow::EngineExtension::FadeOutAlpha(s, kSignalFadeSeconds, 0);
      });
    }
    DelegationWorker::CreateReservedJob(kSignalLifeSeconds, [self, warning] {
      SideAttackerSpot* spot = self.get();
      if (!spot || spot->_signalWarnings != warning) return;
      if (engine::GameObject* s = spot->_signal.get(); s && !s->isDestroyed()) s->SetActive(false);
    });
  }
  SceneServices::Notification().Send(Notifications::SideAttackerShooted, {_signalPosition});
}

void SideAttackerSpot::OnPlayerKilledByEnemy(int32_t /*notiID*/, const NotiParams& /*parameters*/) {
  _bAllowedShot = false;
}

void SideAttackerSpot::OnStopBySkill(int32_t /*notiID*/, const NotiParams& parameters) {
  float casterY = 0;
  if (hazard_contact::CasterHeight(parameters, casterY) &&
      hazard_contact::WithinSkillReach(transform().position().y, casterY))
    _bAllowedShot = false;
}
