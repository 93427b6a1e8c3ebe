/*
 * Puts up the screen shown before a run and takes it down in steps once the run starts: the label
 * goes at once, the title fades, three buttons slide, and the root is switched off a second later.
 * The tween and job callbacks hold handles and look them up on each call, so they do nothing once
 * the object is gone.
 */
#include "play/hud/game_ready_ui.h"

#include "foundation/jobs/delegation_worker.h"
#include "engine/tween/tween_manager.h"
#include "foundation/objectfx/engine_extension.h"

void GameReadyUI::OnGameReady() {
  engine::GameObject* root = RootObject.get();
  // Only a hidden root needs its title restored: OnGameStart fades the title to 0 before the root
  // goes off.
  if (root && !root->activeSelf()) {
    root->SetActive(true);
    if (engine::Image* title = TitleImage.get()) Oakhollow::EngineExtension::SetAlpha(title, 1);
  }
  BlinkTouchToStartLabel();
}

void GameReadyUI::BlinkTouchToStartLabel() {
  engine::Text* label = StartToTouchLabel.get();
  if (!label) return;
  label->gameObject().SetActive(true);
  // Two running blinks would both write the label's alpha, so the earlier one is cancelled first;
  // id 0 means none is kept.
  if (_labelBlinkTweenID != 0) engine::Tweens().Cancel(_labelBlinkTweenID);
  engine::Handle<engine::Text> target = StartToTouchLabel;
  _labelBlinkTweenID = engine::Tweens()
                           .Value(&label->gameObject(), 0.f, 1.f, 0.5f,
                                  [target](float a) {
                                    if (engine::Text* l = target.get()) Oakhollow::EngineExtension::SetAlpha(l, a);
                                  })
                           .SetLoopPingPong(0)
                           .id();
}

void GameReadyUI::StopBlinkTouchToStartLabel() {
  if (_labelBlinkTweenID != 0) {
    engine::Tweens().Cancel(_labelBlinkTweenID);
    _labelBlinkTweenID = 0;
  }
  // The blink may be cut at any alpha, so the label is left opaque for its next use.
  if (engine::Text* label = StartToTouchLabel.get()) {
    label->gameObject().SetActive(false);
    Oakhollow::EngineExtension::SetAlpha(label, 1);
  }
}

void GameReadyUI::OnGameStart() {
  if (engine::Image* title = TitleImage.get()) Oakhollow::EngineExtension::FadeOutAlpha(title, 0.5f, 0);
  StopBlinkTouchToStartLabel();
  HideButtons();
  engine::Handle<engine::GameObject> root = RootObject;
  // One second outlasts the title's 0.5-second fade and the slowest button, which ends at 0.15 +
  // 0.4 = 0.55 seconds.
  DelegationWorker::CreateReservedJob(1.f, [root] {
    if (engine::GameObject* r = root.get()) r->SetActive(false);
  });
}

void GameReadyUI::HideButtons() {
  if (engine::GameObject* b = CharacterButtonObject.get())
    engine::Tweens().MoveLocalY(b, -50, 0.4f).SetEase(engine::Ease::InQuad);
  if (engine::GameObject* b = EasterEggButtonObject.get())
    engine::Tweens().MoveLocalY(b, 500, 0.4f).SetEase(engine::Ease::InQuad);
  if (engine::GameObject* b = SettingButtonObject.get())
    engine::Tweens().MoveLocalY(b, -50, 0.4f).SetEase(engine::Ease::InQuad).SetDelay(0.15f);
}

void GameReadyUI::ActivateEasterEgg() {
  engine::GameObject* button = EasterEggButtonObject.get();
  if (!button) return;
  // Read before the squash below, because this is the scale the bounce grows back to.
  const engine::Vec3 scale = button->transform().localScale();
  button->transform().SetLocalScale({0.6f, 0.01f, 1});
  button->SetActive(true);
  engine::Tweens().Scale(button, scale, 0.5f).SetEase(engine::Ease::OutBounce);
  if (engine::Image* arrow = EasterEggArrow.get()) {
    if (_arrowBlinkCanceller) _arrowBlinkCanceller();
    _arrowBlinkCanceller = Oakhollow::EngineExtension::Blink(arrow, 0.5f, DelegationWorker::Endless);
  }
}
