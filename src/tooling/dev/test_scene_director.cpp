/*
 * Prepares the effect objects on waking, then on start gives the scene's active player its chosen
 * character and announces the test, and afterwards passes input events on, except Escape, which
 * reloads the active scene.
 */
#include "tooling/dev/test_scene_director.h"

#include "services/bus/notifications.h"
#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "world/player/player.h"

void TestSceneDirector::Awake() {
  SceneDirector::Awake();
  SetType(eDirectorType::Test);
  InitializeEffectObjects();
}

void TestSceneDirector::Start() {
  SceneDirector::Start();
  // Without an active player the scene still starts and sends TestStart; _player just stays unset.
  if (Player* player = FindPlayerInScene()) {
    _player = player->handle<Player>();
    player->SetCharacter(CharacterType);
  }
  Notification().Send(Notifications::TestStart, NotiParams::Empty());
}

void TestSceneDirector::OnInput(eInputType inputType) {
  // Nothing ends a session here, so the back key starts the scene afresh (after a death, say).
  if (inputType == eInputType::Escape) {
    engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
    return;
  }
  BroadcastInputNotification(inputType);
}

Player* TestSceneDirector::FindPlayerInScene() {
  for (engine::Behaviour* b : engine::Engine::Get().behaviours())
    if (auto* p = dynamic_cast<Player*>(b); p && !p->isDestroyed() && p->gameObject().activeInHierarchy()) return p;
  return nullptr;
}
