#include "support/test_scenes.h"

#include "core/input_broadcaster.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

void InputTestDirector::Awake() {
  SceneDirector::Awake();
  SetType(eDirectorType::Test);
}

void InputTestDirector::OnInput(eInputType inputType) {
  Received.push_back(inputType);
  BroadcastInputNotification(inputType);
}

namespace {

void BuildDirectorScene(const char* directorName) {
  engine::GameObject* mainCamera = engine::GameObject::Create("Main Camera");
  auto* worldCamera = mainCamera->AddComponent<engine::Camera>();
  engine::GameObject* uiCameraObject = engine::GameObject::Create("UI Camera");
  auto* uiCamera = uiCameraObject->AddComponent<engine::Camera>();
  uiCamera->depth = 1;

  engine::GameObject* root = engine::GameObject::Create(directorName, nullptr, false);
  root->AddComponent<InputBroadcaster>();
  auto* director = root->AddComponent<InputTestDirector>();
  director->LinkedMainCamera = worldCamera;
  director->LinkedUICamera = uiCamera;
  root->SetActive(true);
}

}  // namespace

void RegisterTestScenes() {
  engine::SceneManager::Register(kInputTestScene, [] { BuildDirectorScene("Director"); });
  engine::SceneManager::Register(kOtherTestScene, [] { BuildDirectorScene("OtherDirector"); });
}
