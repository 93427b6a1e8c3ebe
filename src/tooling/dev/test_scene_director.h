#pragma once
// The director of the development scene: one character moved with the same input events as in a run,
// with no level generator and no game states around it.
#include "engine/scene/handle.h"
#include "data/gamedata/character_type.h"
#include "play/directors/scene_director.h"

class Player;

class TestSceneDirector : public SceneDirector {
 public:
  // The character the scene's player is given before its first frame; the scene builder may pick another
  // to try that character's skill.
  eCharacterType CharacterType = eCharacterType::Pelko;

  void Awake() override;
  void Start() override;
  void OnInput(eInputType inputType) override;
  std::optional<float> GroundFloorY() const override { return Floor1Y; }

  // The development tower's ground floor; the scene builder sets it.
  float Floor1Y = -4.f;

  Player* LinkedPlayer() const { return _player.get(); }

  // The first active player among the scene's objects, or null.
  static Player* FindPlayerInScene();

 private:
  engine::Handle<Player> _player;
};
