#pragma once
// The scene "Intro", the first of the app: the studio's logo with its sound, then the play scene.
#include "engine/scene/handle.h"
#include "engine/ui/text.h"
#include "play/directors/scene_director.h"

inline constexpr const char* kIntroSceneName = "Intro";

class IntroSceneDirector : public SceneDirector {
 public:
  static constexpr float SecondsToSound = 0.5f;
  static constexpr float SecondsToGame = 2.5f;
  static constexpr const char* LogoSound = "Sounds/SFX/Quillon";

  engine::Handle<engine::Text> LabelToWaiting;

  void Awake() override;
  void OnInput(eInputType inputType) override;
};

void BuildIntroScene();
void RegisterIntroScene();
