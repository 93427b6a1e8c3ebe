/*
 * Finds the play-scene director by downcasting whatever director the scene system currently holds,
 * and converts between heights and 1-based floor numbers. Current() answers null on a mismatch,
 * while Require(), which the static queries go through, throws.
 */
#include "play/directors/game_scene_director.h"

#include <cmath>
#include <stdexcept>

GameSceneDirector* GameSceneDirector::Current() {
  return dynamic_cast<GameSceneDirector*>(SceneDirector::TryInstance());
}

GameSceneDirector& GameSceneDirector::Require() {
  SceneDirector* director = SceneDirector::Instance();
  auto* game = dynamic_cast<GameSceneDirector*>(director);
  if (!game) throw std::logic_error("[GameSceneDirector]the current scene director is not the play scene's");
  return *game;
}

GameSceneDirector::eGameState GameSceneDirector::GameState() { return Require()._gameState; }

bool GameSceneDirector::IsGameOver() { return Require().IsPlayerDead(); }

// Measures from the character's start height, not the floor object's: y = -1.68 is 2.0 above the
// start, one interval, so floor 2. GetFloorHeight(2) gives -2, the height of the floor itself.
int GameSceneDirector::GetFloorByPlayerPositionY(float y) const {
  // Nearest floor, halves away from zero; a landing height is always well inside a floor step.
  return static_cast<int>(std::lround((y - PlayerStartPositionY) / FloorInterval)) + 1;
}

float GameSceneDirector::GetFloorHeight(int floor) const {
  return Floor1F_PositionY + FloorInterval * static_cast<float>(floor - 1);
}

int GameSceneDirector::PlayerFloor() const {
  const engine::GameObject* player = _playerObject.get();
  return player ? GetFloorByPlayerPositionY(player->transform().position().y) : 1;
}

void GameSceneDirector::SetPlayerPositionToFloor(int floor) {
  engine::GameObject* player = _playerObject.get();
  if (!player) return;
  engine::Vec3 position = player->transform().position();
  position.y = GetFloorHeight(floor);
  player->transform().SetPosition(position);
}
