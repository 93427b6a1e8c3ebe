#pragma once
// The director of the play scene. This file holds what the character and the hazards need before the
// rest of the play scene exists: the game state and mode, the pause flag and the floor geometry.
#include <cstdint>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "scene/scene_director.h"

enum class eGameMode : int32_t { To100F = 0, Infinite = 1 };

class GameSceneDirector : public SceneDirector {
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

  // Floors stand at -4, -2, 0, 2, ...; the character starts 0.32 above the ground floor.
  float PlayerStartPositionY = -3.68f;
  float Floor1F_PositionY = -4.0f;
  float FloorInterval = 2.0f;

  // Both throw std::logic_error when the current director is not the play scene's; objects that also
  // run elsewhere check Current() first.
  static eGameState GameState();
  static bool IsGameOver();
  // The play-scene director, or null when the current scene has another (or none).
  static GameSceneDirector* Current();

  eGameMode GameMode() const { return _gameMode; }
  bool Paused() const { return _paused; }
  void SetPaused(bool paused) { _paused = paused; }

  int GetFloorByPlayerPositionY(float y) const;
  float GetFloorHeight(int floor) const;
  // The floor of the character's current height; 1 while no character is in play.
  int PlayerFloor() const;
  // Puts the character at the floor object's own height; physics settles it onto the floor.
  void SetPlayerPositionToFloor(int floor);

  // The character's object, set when it is spawned.
  engine::Handle<engine::GameObject> PlayerObject() const { return _playerObject; }

  void Awake() override;

 protected:
  // Whether the character in play is dead; false while there is none.
  virtual bool IsPlayerDead() const { return false; }

  eGameState _gameState = eGameState::Loaded;
  eGameMode _gameMode = eGameMode::To100F;
  engine::Handle<engine::GameObject> _playerObject;

 private:
  static GameSceneDirector& Require();
  bool _paused = false;
};
