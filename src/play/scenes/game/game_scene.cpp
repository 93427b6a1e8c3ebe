#include "play/scenes/game/game_scene.h"

#include "services/ads/place_ads_control.h"
#include "world/camera/spring_camera.h"
#include "services/input/input_broadcaster.h"
#include "engine/app/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "engine/scene/scene_manager.h"
#include "world/hazards/poison_river.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_report.h"
#include "play/scenes/game/game_ui_layout.h"

using engine::GameObject;

void BuildGameScene() {
  PlaceAdsControl();
  // The camera and the level root exist before the director wakes: its creation hook colours the one
  // and fills the other.
  GameObject* cameraObject = GameObject::Create("Main Camera", nullptr, false);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  cameraObject->AddComponent<engine::AudioListener>();
  GameObject* levelRoot = GameObject::Create("LevelRootObject");

  GameObject* directorObject = GameObject::Create("GameSceneDirector", nullptr, false);
  directorObject->AddComponent<InputBroadcaster>();
  auto* director = directorObject->AddComponent<GameSceneDirector>();
  director->LinkedMainCamera = camera->handle<engine::Camera>();
  director->LevelRootObject = levelRoot->handle();
  BuildGameUI(*director, camera);
  directorObject->SetActive(true);

  // Where the spring holds a character standing on the ground floor, so the first frame does not swoop.
  auto* spring = cameraObject->AddComponent<SpringCamera>();
  const float halfHeight = 3.6f * static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
  cameraObject->transform().SetPosition(
      {0, director->PlayerStartPositionY + halfHeight * (1 - 2 * spring->DefalutCameraY), -10});
  cameraObject->SetActive(true);

  engine::Prefabs::Instantiate(PoisonRiver::PrefabPath);
}

void RegisterGameScene() {
  engine::SceneManager::Register(kGameSceneName, BuildGameScene);
  RegisterGameReportSection();
}
