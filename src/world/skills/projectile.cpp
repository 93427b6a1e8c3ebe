/*
 * Carries a shot from launch to pool: Shoot aims once and stores a velocity, Update keeps it
 * flying, and touches go to OnHittedTarget until Release. A shot with a body in the physics world
 * moves by that body's velocity, any other by its transform. Each reuse has to go through Shoot,
 * which clears the released flag and undoes the fade.
 */
#include "world/skills/projectile.h"

#include "services/bus/notifications.h"
#include "engine/io/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "foundation/objectfx/engine_extension.h"
#include "services/scene/scene_services.h"

using Oakhollow::EngineExtension;

namespace {
constexpr float kPopSeconds = 0.1f;
constexpr float kFadeSeconds = 0.1f;
}  // namespace

void Projectile::Shoot(engine::GameObject* target, float velocity, float flyAwayPower) {
  _flyAwayPower = flyAwayPower;
  _released = false;
  _sprite = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
  if (!_sprite) {
    engine::Log::Error("[Projectile]sprite not found");
    return;
  }
  EngineExtension::SetAlpha(_sprite, 1);
  EngineExtension::ScaleToOneWithEaseBackTween(&gameObject(), kPopSeconds);
  // Without a target the direction is zero, so the shot appears but stays in place.
  const engine::Vec3 direction = target ? EngineExtension::RotateToTargetInHorizontal2D(&gameObject(), target)
                                        : engine::Vec3::Zero();
  _shootVelocity = direction * velocity;
  ApplyVelocity();
}

void Projectile::ApplyVelocity() {
  // A shot with a body flies by it, so the physics sees every stone on the way even at speed.
  if (auto* body = GetComponent<engine::Rigidbody2D>(); body && body->inWorld())
    body->SetVelocity({_shootVelocity.x, _shootVelocity.y});
}

void Projectile::Update() {
  if (_shootVelocity == engine::Vec3::Zero()) return;
  // Set again every frame, so gravity or a knock does not bend the flight for long.
  if (auto* body = GetComponent<engine::Rigidbody2D>(); body && body->inWorld()) {
    ApplyVelocity();
    return;
  }
  transform().Translate(_shootVelocity * engine::Time::deltaTime());
}

void Projectile::OnHittedTarget(engine::GameObject* target) {
  engine::Log::Warning("[Projectile]Hitted target. Must be overrided this method - " +
                       (target ? target->name() : std::string()));
}

void Projectile::Stop() {
  _shootVelocity = engine::Vec3::Zero();
  // Update returns early on a zero velocity, so without this call the body would fly on.
  ApplyVelocity();
}

void Projectile::Release() {
  // A second call would ask for the same object to be pooled twice.
  if (_released) return;
  _released = true;
  if (_sprite) EngineExtension::FadeOutAlpha(_sprite, kFadeSeconds, 0);
  Stop();
  SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {&gameObject()});
}

void Projectile::OnTriggerEnter2D(engine::Collider2D& other) {
  if (_released) return;
  OnHittedTarget(&other.gameObject());
}
