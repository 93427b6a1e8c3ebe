/*
 * Polls the back key every frame and loads the play scene when it is released; Place creates the
 * object that carries this.
 */
#include "tooling/gallery/back_to_play.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "play/scenes/game/game_scene.h"

void BackToPlay::Update() {
  if (engine::Input::GetBackKeyUp()) engine::SceneManager::LoadScene(kGameSceneName);
}

void BackToPlay::Place() { engine::GameObject::Create("BackToPlay")->AddComponent<BackToPlay>(); }
