#pragma once
// What the world reads of the run being played: its state, its mode, where its floors stand and where its
// coin effects show. The play scene's director is the
// run; the world finds it through this interface, never by including the director. Other scenes have none.
#include <cstdint>

#include "services/scene/scene_services.h"
#include "world/run/coin_anchors.h"

enum class eGameMode : int32_t { To100F = 0, Infinite = 1 };

class PlayRun {
 public:
  enum class eGameState : int32_t {
    Loaded = 0,
    ReadyToGame = 1,
    Tutorial = 2,
    PlayingGame = 3,
    ArrivedStageEnd = 4,
    StageCleared = 5,
    GameOver = 6,
  };

  virtual ~PlayRun() = default;
  virtual eGameState State() const = 0;
  virtual eGameMode GameMode() const = 0;
  // The height of a floor's object (1 = the ground floor).
  virtual float GetFloorHeight(int floor) const = 0;
  virtual const CoinAnchors& CoinEffectAnchors() const = 0;

  // The run of the current scene; null when its director plays none (or there is no director).
  static PlayRun* Current() { return dynamic_cast<PlayRun*>(SceneServices::TryCurrent()); }
};
