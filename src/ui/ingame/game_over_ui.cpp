/*
 * Fills the screen shown when a climb ends and drops it into place. SetRecord and the setters it
 * calls write labels and arrange buttons, while OnGameOver makes the root visible. The coin count
 * and best record stay in fields, so Redraw can write their labels again without the user data.
 * Objects are reached through handles, and one that no longer resolves is skipped.
 */
#include "ui/ingame/game_over_ui.h"

#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "gamedata/game_data.h"
#include "objectfx/engine_extension.h"
#include "progress/user_data.h"
#include "ui/ingame/hud.h"
#include "ui/ui_text.h"

namespace {
void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}
void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (engine::Text* l = label.get()) l->SetText(text);
}
}  // namespace

void GameOverUI::Initialize() { SetActive(_rootObject, false); }

void GameOverUI::SetRecord(int lastFloor, const UserData& userData) {
  SetText(LastFloorText, std::to_string(lastFloor));
  _bestRecord = userData.BestRecord();
  _hasRecord = true;
  SetText(BestRecordFloorText, BestRecordText(_bestRecord, 1));
  SetCoin(userData.Coin());
  SetPlayCount(userData.PlayCount());
}

void GameOverUI::SetCoin(int coinCount) {
  _coinCount = coinCount;
  SetText(CoinCountText, ui::GroupedNumber(coinCount));
  SetNewCharacterButton();
}

// Adds to the kept count, where SetCoin replaces it, and makes the label pop. The button is
// updated afterwards because the gain may reach the price.
void GameOverUI::OnCoin(int count) {
  _coinCount += count;
  SetText(CoinCountText, ui::GroupedNumber(_coinCount));
  if (engine::Text* label = CoinCountText.get())
    Oakhollow::EngineExtension::ScaleToOneWithEaseBackTween(&label->gameObject(), 0.25f);
  SetNewCharacterButton();
}

void GameOverUI::SetNewCharacterButton() {
  const int price = GameData::BM::CoinForNewCharacter();
  // With a price of 100, 70 coins show the group with "30" still missing; exactly 100 show the
  // button.
  const bool shortOfCoins = _coinCount < price;
  if (engine::Text* label = NewCharacterButtonText.get()) label->gameObject().SetActive(!shortOfCoins);
  SetActive(NewCharacterForCoinGroup, shortOfCoins);
  if (shortOfCoins) SetText(CoinTextToNewCharacter, std::to_string(price - _coinCount));
}

// The buttons follow a cycle of six plays: count 9 gives 3 and hides the ads button. Remainders 1
// and 2 change nothing, and hidden gift or ads buttons are not shown again here, so the result
// builds on their starting state.
void GameOverUI::SetPlayCount(uint32_t count) {
  switch (count % 6) {
    case 0:
      SetActive(GiftButtonObject, false);
      SetActive(CloudButtonObject, true);
      break;
    case 3:
    case 5: SetActive(AdsButtonObject, false); break;
    case 4:
      SetActive(GiftButtonObject, false);
      // The ads button moves into the spot the hidden gift button leaves.
      if (engine::GameObject* ads = AdsButtonObject.get(); ads && GiftButtonObject.get())
        ads->transform().SetLocalPosition(GiftButtonObject.get()->transform().localPosition());
      break;
    default: break;
  }
}

void GameOverUI::OnGameOver(float, bool) {
  engine::GameObject* root = _rootObject.get();
  if (!root) return;
  root->SetActive(true);
  // A tap of the climb that just ended must not land on a button as the screen drops in: only touches
  // that begin once it has settled reach them.
  engine::CanvasGroup* group = root->GetComponent<engine::CanvasGroup>();
  if (group) group->interactable = false;
  engine::Tweens()
      .MoveLocalY(root, -22, 0.5f)
      .SetEase(engine::Ease::InOutElastic)
      .SetOnComplete([settled = root->handle()] {
        // The tween ends half a second later, when the screen may be gone, so it holds a handle
        // and looks the object up again.
        if (engine::GameObject* r = settled.get())
          if (auto* g = r->GetComponent<engine::CanvasGroup>()) g->interactable = true;
      });
}

void GameOverUI::DisableRewardCoinButton(const std::string& remainTimeString) { SetText(RemainTimeTextToNextGift, remainTimeString); }

void GameOverUI::Redraw() {
  // Before SetRecord there is no record to write, so that label is left alone.
  if (_hasRecord) SetText(BestRecordFloorText, BestRecordText(_bestRecord, 1));
  SetText(CoinCountText, ui::GroupedNumber(_coinCount));
}
