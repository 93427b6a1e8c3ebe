#pragma once
// Scenes that exist only for tests: a director that turns every touch into the input events, with the
// cameras and input source a real scene has.
#include <string>
#include <vector>

#include "scene/scene_director.h"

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

// Registers the test scenes (idempotent).
void RegisterTestScenes();
