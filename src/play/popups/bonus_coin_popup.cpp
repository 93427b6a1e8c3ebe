/*
 * Shows the coin reward and keeps the caller's callback until the confirm button hides the popup
 * and runs it. A second Show before that replaces the waiting callback without running it.
 */
#include "play/popups/bonus_coin_popup.h"

#include "services/sound/sound_manager.h"
#include "play/widgets/ui_text.h"

void BonusCoinPopup::Show(const std::string& message, int coinCount, std::function<void()> onConfirm) {
  engine::GameObject* root = RootObject.get();
  if (!root) return;
  root->SetActive(true);
  if (engine::Text* label = MessageLabel.get()) label->SetText(message);
  if (engine::Text* label = CoinCountLabel.get()) label->SetText(ui::GroupedNumber(coinCount));
  _onConfirm = std::move(onConfirm);
  SoundManager::Instance().PlayEffectSound("Sounds/SFX/multi_coin_get1");
}

void BonusCoinPopup::OnConfirm() {
  SoundManager::Instance().PlayEffectSound("Sounds/UI/NormalButtonClick");
  engine::GameObject* root = RootObject.get();
  if (!root) return;
  root->SetActive(false);
  // Taken out before the call, so a callback that calls Show again keeps the new callback it
  // stores.
  std::function<void()> action = std::move(_onConfirm);
  _onConfirm = nullptr;
  if (action) action();
}

bool BonusCoinPopup::IsShowing() const {
  const engine::GameObject* root = RootObject.get();
  return root && root->activeInHierarchy();
}
