#pragma once
// A small floor that slides sideways and carries what stands on it: back and forth between the ends of
// its range, or across the screen and around. The generator switches it on for a ride of a pooled small
// floor (adding it the first time) and it switches itself off again, with the body it brought, when the
// floor goes back to the pool, so a floor's later rides need nothing new.
#include <cstdint>
#include <vector>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace engine {
class Rigidbody2D;
}
class Player;
class ToxicMon;

class MovingFloor : public engine::Behaviour {
 public:
  enum class eDirection : int32_t { Unknown = 0, Zigzag = 1, Oneway = 2, Left = 3, Right = 4, OnlyLeft = 5, OnlyRight = 6 };

  // Set by the generator before the ride's first frame.
  float Velocity = 1.0f;
  float ScaleX = 0.8f;
  eDirection Direction = eDirection::Zigzag;

  void RegisterToxicMon(ToxicMon* mon);
  void UnregisterToxicMon(ToxicMon* mon);
  // Back to a plain small floor: scale restored, this behaviour (and the body it brought) switched off.
  void ReleaseForKeep();
  // Ready for rides on a floor waiting in the pool: switched off, its body made and switched off too.
  void Prepare();

  float MaxPositionX() const { return _maxPositionX; }
  Player* PlayerUpperSelf() const { return _playerUpperSelf.get(); }
  size_t ToxicMonCount() const { return _toxicMonList.size(); }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnCollisionExit2D(const engine::Collision2D& collision) override;

 private:
  void OnSlowMovingFloors(int32_t notiID, const NotiParams& parameters);
  // The carry of one step: the floor, an idle or crouching character on it, and its riding monsters.
  void CarryRiders(float d, float stepSeconds);
  // What each ride starts with, once the level has placed the floor.
  void Begin();

  float _newPositionX = 0;
  static constexpr float kRange = 2.3f;
  static constexpr size_t kCarriedToxicMons = 4;
  float _maxPositionX = kRange;
  engine::Handle<Player> _playerUpperSelf;
  std::vector<engine::Handle<ToxicMon>> _toxicMonList;
  engine::Rigidbody2D* _body = nullptr;
  bool _addedBody = false;
  bool _begun = false;
  Subscriptions _subscriptions{*this, Subscriptions::eLifetime::UntilDisabled};
};
