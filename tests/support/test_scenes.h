#pragma once
// Scenes that exist only for tests: a director that turns every touch into the input events, with the
// cameras and input source a real scene has.
#include <string>
#include <vector>

#include "services/input/input_broadcaster.h"
#include "engine/scene/game_object.h"
#include "play/directors/scene_director.h"

// Scene names.
inline constexpr const char* kInputTestScene = "Test/InputDirector";
inline constexpr const char* kOtherTestScene = "Test/OtherDirector";

// Posts 100..104 for every input, as the play scene does during a run, and remembers what arrived.
class InputTestDirector : public SceneDirector {
 public:
  std::vector<eInputType> Received;
  void Awake() override;
  void OnInput(eInputType inputType) override;
};

// A director of type D on a new top-level object, built the way scenes build it: inactive first, so its
// creation hook sees the input source (left out with withInput = false).
template <class D>
D* CreateDirectorObject(const char* name, bool withInput = true) {
  engine::GameObject* root = engine::GameObject::Create(name, nullptr, false);
  if (withInput) root->AddComponent<InputBroadcaster>();
  D* director = root->AddComponent<D>();
  root->SetActive(true);
  return director;
}

// Registers the test scenes (idempotent).
void RegisterTestScenes();
