/*
 * Counts 3, 2, 1 on a label and then runs the resume callback. Activate makes a game object of its
 * own for the component, Initialize writes the first number, and Update moves on until it destroys
 * that object.
 */
#include "play/popups/pause_resumer.h"

#include "services/sound/sound_manager.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace {
constexpr const char* kBeep = "Sounds/SFX/countdown_beep";
}

PauseResumer* PauseResumer::Activate(engine::Text* labelToCountDown, std::function<void()> onResume) {
  engine::GameObject* object = engine::GameObject::Create("PauseResumer");
  auto* resumer = object->AddComponent<PauseResumer>();
  resumer->Initialize(labelToCountDown, std::move(onResume));
  return resumer;
}

void PauseResumer::Initialize(engine::Text* labelToCountDown, std::function<void()> onResume) {
  _countDownLabel = labelToCountDown ? labelToCountDown->handle<engine::Text>() : engine::Handle<engine::Text>();
  _onResumeAction = std::move(onResume);
  // Update compares with exactly this text, so the count cannot start from any other.
  if (labelToCountDown) labelToCountDown->SetText("3");
  _startTimeOnAwake = engine::Time::unscaledTime();
  SoundManager::Instance().PlayEffectSound(kBeep);
}

void PauseResumer::Update() {
  engine::Text* label = _countDownLabel.get();
  if (!_onResumeAction || !label) return;
  const float t = engine::Time::unscaledTime() - _startTimeOnAwake;
  // One step a frame at most: if a stall makes t 3.5 while "3" is shown, the next three frames
  // give "2", "1" and the resume.
  if (t > 1 && label->text == "3") {
    SoundManager::Instance().PlayEffectSound(kBeep);
    label->SetText("2");
  } else if (t > 2 && label->text == "2") {
    SoundManager::Instance().PlayEffectSound(kBeep);
    label->SetText("1");
  } else if (t > 3 && label->text == "1") {
    std::function<void()> resume = std::move(_onResumeAction);
    // Emptied before the call, so a further Update finds no callback and cannot resume twice.
    _onResumeAction = nullptr;
    resume();
    engine::GameObject::Destroy(&gameObject());
  }
}
