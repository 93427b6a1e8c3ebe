#pragma once
// Switched on for a floor by the level generator (added the first time): at a steady pace it warns with a
// sign at one side of the screen and a second later sends a missile across the floor from that side. It
// switches itself off when the floor goes back to the pool.
#include <cstdint>
#include <string>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace Oakhollow {
class ObjectPool;
}

class SideAttackerSpot : public engine::Behaviour {
 public:
  // Template paths instantiated when no pool is set.
  std::string SideAttackerPrefab;
  std::string SignalPrefab;
  float PopDelay = 2;
  float Velocity = 2;
  // The owner (the tutorial) calls WarnToShoot and Shoot itself.
  bool Manualed = false;
  // A handle: the pool belongs to the level, which may go before this floor does.
  engine::Handle<Oakhollow::ObjectPool> Pool;
  std::string SideAttackerPrefabPath;
  std::string SignalPrefabPath;

  void Shoot();
  void WarnToShoot();
  // Takes the spot's sign ahead of play and keeps it hidden under the spot; a warning only shows it.
  void PrepareSignal();
  engine::GameObject* Signal() const { return _signal.get(); }

  bool LookToRight() const { return _bLookToRight; }
  void SetLookToRight(bool lookToRight) { _bLookToRight = lookToRight; }
  bool AllowedShot() const { return _bAllowedShot; }
  engine::Vec3 SignalPosition() const { return _signalPosition; }

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void OnPlayerKilledByEnemy(int32_t notiID, const NotiParams& parameters);
  void OnStopBySkill(int32_t notiID, const NotiParams& parameters);
  engine::GameObject* Take(const std::string& poolPath, const std::string& prefab);

  float _elapsedSeconds = 0;
  bool _bLookToRight = false;
  bool _warnedBySignal = false;
  engine::Vec3 _signalPosition{};
  bool _bAllowedShot = true;
  bool _started = false;
  engine::Handle<engine::GameObject> _signal;
  uint32_t _signalWarnings = 0;
  Subscriptions _subscriptions{*this, Subscriptions::eLifetime::UntilDisabled};
};
