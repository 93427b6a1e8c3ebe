#pragma once
// A shot that flies in a straight line towards where its target stood when it was fired, and reports
// what it touches to its kind.
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SpriteRenderer;
}

class Projectile : public engine::Behaviour {
 public:
  void Shoot(engine::GameObject* target, float velocity, float flyAwayPower);
  float FlyAwayPower() const { return _flyAwayPower; }
  engine::Vec3 ShootVelocity() const { return _shootVelocity; }
  virtual void OnHittedTarget(engine::GameObject* target);
  void Stop();
  // Fades out, stops and asks to be pooled.
  void Release();

  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 protected:
  engine::SpriteRenderer* _sprite = nullptr;
  engine::Vec3 _shootVelocity{};
  float _flyAwayPower = 40;

 private:
  void ApplyVelocity();
  // Released shots wait for the pool; what they still touch is not hit.
  bool _released = false;
};
