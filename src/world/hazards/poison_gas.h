#pragma once
// A gas vent on a side wall of its floor. It puffs for a while, then blows a blast across the floor for
// as long; both hurt a character that is not crouching. The level generator sizes and places it.
#include <cstdint>
#include <functional>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {
class BoxCollider2D;
class ParticleSystem;
}  // namespace engine

// The vent's small box while it only puffs.
struct Vectors {
  struct PoisonGas {
    static constexpr engine::Vec2 SizeOnDeactivate{0.8f, 0.8f};
    static constexpr engine::Vec2 OffsetOnDeactivate{0.5f, 0.f};
  };
};

class PoisonGas : public engine::Behaviour {
 public:
  float Scale = 1;
  float ActivatePeriodSeconds = 2;

  void SetScale(float scaleFactor);
  // true: at the right wall blowing left; false: at the left wall blowing right.
  void FlipToRight(bool flag);
  void Activate();
  void Deactivate();

  bool Activated() const { return _activated; }
  bool DamagedToPlayer() const { return _damagedToPlayer; }
  engine::BoxCollider2D* Collider() const { return _collider; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;

 private:
  void DetectPlayer(engine::Collider2D& other);
  void OnStopBySkill(int32_t notiID, const NotiParams& parameters);
  void SetParticleMultiplier(float multiplier);
  // The templates' boxes reach to the right of the vent; a vent blowing left mirrors them.
  engine::Vec2 FacingOffset(engine::Vec2 offset) const;

  engine::ParticleSystem* _particle = nullptr;
  engine::BoxCollider2D* _collider = nullptr;
  engine::Vec2 _colliderSize{};
  engine::Vec2 _colliderOffset{};
  engine::Vec2 _originColliderSize{};
  engine::Vec2 _originColliderOffset{};
  bool _damagedToPlayer = false;
  float _elapsedSeconds = 0;
  bool _activated = false;
  bool _blowsLeft = false;
  // Bumped on every phase change and every return to the pool, so a late blast-growth job from an
  // earlier phase or use finds it stale and does nothing.
  uint32_t _phaseSerial = 0;
  Subscriptions _subscriptions{*this, Subscriptions::eLifetime::UntilDisabled};
};
