#pragma once
// The balloon above the last floor of the hundred-floor course: it bobs until the character touches it,
// then lifts it away and clears the stage.
#include "engine/scene/behaviour.h"

namespace engine {
class BoxCollider2D;
}

class Airballoon : public engine::Behaviour {
 public:
  static constexpr float IdleRise = 0.3f;
  static constexpr float IdleSeconds = 1.5f;
  static constexpr float LiftRise = 10.0f;
  static constexpr float LiftSeconds = 2.5f;
  static constexpr float StageClearDelay = 2.5f;

  void PlayIdle();
  bool GetPlayerOn() const { return _getPlayerOn; }
  int IdleTweenID() const { return _idleTweenID; }

  void Awake() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  bool _getPlayerOn = false;
  int _idleTweenID = 0;
  engine::BoxCollider2D* _boxCollider = nullptr;
};
