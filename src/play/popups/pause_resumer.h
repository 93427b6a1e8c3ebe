#pragma once
// The three-second countdown that ends a pause. The game's time scale is 0 meanwhile, so it counts on
// unscaled time; the label's own text is its state, so a late frame never skips a number.
#include <functional>

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

class PauseResumer : public engine::Behaviour {
 public:
  static PauseResumer* Activate(engine::Text* labelToCountDown, std::function<void()> onResume);
  void Initialize(engine::Text* labelToCountDown, std::function<void()> onResume);
  void Update() override;

 private:
  engine::Handle<engine::Text> _countDownLabel;
  std::function<void()> _onResumeAction;
  float _startTimeOnAwake = 0;
};
