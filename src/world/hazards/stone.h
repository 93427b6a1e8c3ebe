#pragma once
// A block sitting on a floor: it stops a jumping character's head, cracks under blows from below and
// breaks after enough of them, flying up and away before it asks to be pooled.
#include "engine/scene/behaviour.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Rigidbody2D;
}  // namespace engine

class Stone : public engine::Behaviour {
 public:
  // Blows left; the generator sets it for every use.
  int Life = 3;

  // A blow from below. immediately breaks at once (the stone remover, a bullet); notByJump keeps the
  // blow from being reported as a jump's strike.
  void OnStrike(bool immediately, bool notByJump, float flyAwayPower);

  bool AlreadyStriked() const { return _alreadyStriked; }
  bool Broken() const { return _broken; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionStay2D(const engine::Collision2D& collision) override;

 private:
  void PushBackJumper(const engine::Collision2D& collision);

  engine::Animator* _animator = nullptr;
  bool _alreadyStriked = false;
  // Once broken, further blows (a second bullet, a late head ray) do nothing.
  bool _broken = false;
  engine::BoxCollider2D* _box = nullptr;
  engine::Rigidbody2D* _rigidbody = nullptr;
};
