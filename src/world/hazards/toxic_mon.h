#pragma once
// A monster that stands on a floor, jitters in place and every so often drops to the floor below. It
// rides moving floors and drops at once when its floor slides away. Its touch kills by poison.
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

class MovingFloor;

class ToxicMon : public engine::Behaviour {
 public:
  float DelaySecondsToNextDown = 2;
  float SecondsToDownFloor = 0.8f;
  // A drop is under way; a moving floor does not carry a dropping monster.
  bool ProcessingToDown = false;

  void MoveToDown();

  MovingFloor* MovingFloorGetOn() const { return _movingFloorGetOn.get(); }
  bool SendedDamageToPlayer() const { return _sendedDamageToPlayer; }
  float ElapsedSeconds() const { return _elasedSeconds; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  bool ActsNow() const;
  void LeaveMovingFloor();

  engine::Vec3 _nextPosition{};
  float _elasedSeconds = 0;
  float _width = 0;
  float _height = 0;
  engine::Handle<MovingFloor> _movingFloorGetOn;
  bool _sendedDamageToPlayer = false;
  // Counts drops and uses; the job that ends a drop belongs to one drop.
  uint32_t _dropSerial = 0;
  int _dropTween = 0;
};
