/*
 * Builds two small scenes, alike but for the director object's name, whose director records each
 * input and then broadcasts it as notifications. Registering only hands over the builders, and
 * each call of one creates fresh cameras and a fresh director.
 */
#include "support/test_scenes.h"

#include "services/input/input_broadcaster.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

void InputTestDirector::Awake() {
  SceneDirector::Awake();
  SetType(eDirectorType::Test);
}

// Recorded before broadcasting, so a handler that runs during the broadcast already finds this
// input in `Received`.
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

  // The cameras are read only by the start hook, so linking them after creation is in time.
  auto* director = CreateDirectorObject<InputTestDirector>(directorName);
  // CreateDirectorObject has already activated the object by now, so Awake cannot count on these
  // links.
  director->LinkedMainCamera = worldCamera->handle<engine::Camera>();
  director->LinkedUICamera = uiCamera->handle<engine::Camera>();
}

}  // namespace

void RegisterTestScenes() {
  engine::SceneManager::Register(kInputTestScene, [] { BuildDirectorScene("Director"); });
  engine::SceneManager::Register(kOtherTestScene, [] { BuildDirectorScene("OtherDirector"); });
}
