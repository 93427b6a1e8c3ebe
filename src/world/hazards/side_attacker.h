#pragma once
// The missile a side attacker spot sends across its floor. It flies level just above the floor, hits a
// standing character once and passes over a crouching one; two escape swings knock it away.
#include <cstdint>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace engine {
class BoxCollider2D;
class GameObject;
}  // namespace engine
class Player;

class SideAttacker : public engine::Behaviour {
 public:
  // The picture, turned to face the flight; the template's child "Look" unless set.
  engine::GameObject* LookObjectRoot = nullptr;

  void Initialize(float velocity, bool lookToRight);
  void SetDirection(bool isRight);

  float Velocity() const { return _velocity; }
  bool LookToRight() const { return _bLookToRight; }
  float MaxPositionX() const { return _maxPositionX; }
  bool SendedDamageToPlayer() const { return _sendedDamageToPlayer; }
  bool KnockedAway() const { return _knockedAway; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerStay2D(engine::Collider2D& other) override;

 private:
  void SendDamageToPlayer(engine::Collider2D& other);
  void KnockAway(Player& player);
  void OnStopBySkill(int32_t notiID, const NotiParams& parameters);
  void ReportForPooling();

  float _velocity = 2;
  bool _bLookToRight = false;
  float _maxPositionX = 5;
  bool _sendedDamageToPlayer = false;
  bool _knockedAway = false;
  // Counts flights; the knock-away's pooling job belongs to one flight and is void after it.
  uint32_t _flightSerial = 0;
  // Whether this flight has been reported for pooling already.
  bool _reported = false;
  engine::BoxCollider2D* _collider = nullptr;
  Subscriptions _subscriptions{*this, Subscriptions::eLifetime::UntilDisabled};
};
