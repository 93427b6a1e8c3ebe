#pragma once
// A small creature that hops across a floor from one side of the screen to the other and gives a handful
// of coins to the character that touches it. It moves only while airborne in its hop animation, whose
// take-off and touch-down the animated child reports on the bus.
#include <cstdint>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/behaviour.h"
#include "world/items/item.h"

class CoinPocket : public Item {
 public:
  // Off-screen on either side: it starts beyond one edge and is gone once beyond the other.
  static constexpr float EdgeX = 5.0f;
  static constexpr float RunSpeed = 3.0f;
  // How near a landing must be, in height, to wake the pocket.
  static constexpr float WakeDistance = 12.0f;

  bool Started() const { return _started; }
  bool Jumping() const { return _jumping; }
  bool PlayerDead() const { return _playerDead; }
  bool LookToRight() const { return _lookToRight; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnTestStart(int32_t notiID, const NotiParams& parameters);
  void OnCoinPocketAnimation(int32_t notiID, const NotiParams& parameters);
  void OnPlayerDead(int32_t notiID, const NotiParams& parameters);
  void OnPlayerLanded(int32_t notiID, const NotiParams& parameters);

 private:
  engine::GameObject* AnimatedChild() const;

  // Identity of the child that carries the hop (its object's address: stable while the pocket lives).
  const engine::GameObject* _childObjectID = nullptr;
  bool _started = false;
  bool _jumping = false;
  bool _playerDead = false;
  bool _lookToRight = false;
  Subscriptions _subscriptions{*this};
};

// On the pocket's animated child; the hop animation calls these at take-off and touch-down.
class CoinPocketAniEvent : public engine::Behaviour {
 public:
  void OnJump();
  void OnLand();
  void Awake() override;
};
