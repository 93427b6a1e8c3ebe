#pragma once
// The poison surface that rises under the tower during a run. It hurries while the climber is far from
// it, stops for the stage end, and swallows what it reaches: level objects go back to the pool, the
// character dies for good (no resurrection out of the river).
#include <cstdint>
#include <limits>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

class Player;

class PoisonRiver : public engine::Behaviour {
 public:
  static constexpr const char* PrefabPath = "Prefabs/LevelObjects/PoisonRiver";
  // Where the template puts the surface: five units under the ground floor, a few seconds of grace
  // before it reaches a character who has not climbed yet.
  static constexpr float StartPositionY = -9.f;

  float Velocity = 1;
  float MaxVelocity = 2;
  int SpeedUpOnPlayerHeightInterval = 10;
  bool MoveUpOnStart = true;
  bool DevLog = true;

  float UpVelocity() const { return _upVelocity; }
  bool PlayingGame() const { return _playingGame; }
  float LimitToUpsending() const { return _limitToUpsending; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  void OnReadyToPlayer(int32_t notiID, const NotiParams& parameters);
  void OnGameStateChanged(int32_t notiID, const NotiParams& parameters);

  bool _playingGame = false;
  float _upVelocity = 1;
  engine::Handle<Player> _player;
  float _limitToUpsending = std::numeric_limits<float>::max();
  Subscriptions _subscriptions{*this};
};

// "Prefabs/LevelObjects/PoisonRiver": the surface sprite over a tiled body, a trigger box as wide as
// the screen whose top is the surface.
void RegisterPoisonRiverTemplate();
