#include "play/hud/game_over_ui.h"

#include "services/sound/sound_manager.h"
#include "engine/app/application.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "data/gamedata/game_data.h"
#include "foundation/objectfx/engine_extension.h"
#include "data/save/user_data.h"
#include "play/hud/hud.h"
#include "play/widgets/ui_text.h"

namespace {
constexpr const char* kNewBestSound = "Sounds/SFX/Skill/SkillActivated";
// The ribbon and its sparks wait for the screen to have dropped in.
constexpr float kNewBestPopDelay = 0.5f;
// Between the centres of two reward buttons side by side.
constexpr float kRewardButtonSpacing = 280;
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

void GameOverUI::OnCoin(int count) {
  _coinCount += count;
  SetText(CoinCountText, ui::GroupedNumber(_coinCount));
  if (engine::Text* label = CoinCountText.get())
    Oakhollow::EngineExtension::ScaleToOneWithEaseBackTween(&label->gameObject(), 0.25f);
  SetNewCharacterButton();
}

void GameOverUI::SetNewCharacterButton() {
  const int price = GameData::BM::CoinForNewCharacter();
  const bool shortOfCoins = _coinCount < price;
  if (engine::Text* label = NewCharacterButtonText.get()) label->gameObject().SetActive(!shortOfCoins);
  SetActive(NewCharacterForCoinGroup, shortOfCoins);
  if (shortOfCoins) SetText(CoinTextToNewCharacter, std::to_string(price - _coinCount));
}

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
      if (engine::GameObject* ads = AdsButtonObject.get(); ads && GiftButtonObject.get())
        ads->transform().SetLocalPosition(GiftButtonObject.get()->transform().localPosition());
      break;
    default: break;
  }
  OfferOnlyWhatCanHappen();
}

void GameOverUI::SetNewBest(bool newBest) {
  _newBest = newBest;
  if (engine::Text* label = NewBestLabel.get()) label->gameObject().SetActive(false);
  if (Oakhollow::PixelBurst* burst = NewBestBurst.get()) burst->Stop();
}

void GameOverUI::OfferOnlyWhatCanHappen() {
  // Where every button can be honoured, the row stays as the play count arranged it.
  if (engine::Application::HasAdNetwork() && engine::Application::HasCloudSave()) return;
  if (!engine::Application::HasAdNetwork()) SetActive(AdsButtonObject, false);
  if (!engine::Application::HasCloudSave()) SetActive(CloudButtonObject, false);
  // The row closes up around what is left: one button in the middle, two either side of it.
  engine::GameObject* shown[3];
  int count = 0;
  for (const auto* slot : {&GiftButtonObject, &AdsButtonObject, &CloudButtonObject})
    if (engine::GameObject* b = slot->get(); b && b->activeSelf()) shown[count++] = b;
  for (int i = 0; i < count; ++i) {
    const engine::Vec3 p = shown[i]->transform().localPosition();
    const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * kRewardButtonSpacing;
    shown[i]->transform().SetLocalPosition({x, p.y, p.z});
  }
}

void GameOverUI::OnGameOver(float, bool) {
  engine::GameObject* root = _rootObject.get();
  if (!root) return;
  root->SetActive(true);
  // A tap of the climb that just ended must not land on a button as the screen drops in: only touches
  // that begin once it has settled reach them.
  if (engine::Text* label = NewBestLabel.get(); label && _newBest) {
    // The moment of it: the ribbon pops in with a fanfare as the screen settles.
    label->gameObject().SetActive(true);
    label->transform().SetLocalScale({0.01f, 0.01f, 1});
    engine::GameObject* ribbon = &label->gameObject();
    engine::Tweens().Scale(ribbon, {1, 1, 1}, 0.45f).SetEase(engine::Ease::OutElastic).SetDelay(kNewBestPopDelay);
    if (Oakhollow::PixelBurst* burst = NewBestBurst.get()) burst->Play(kNewBestPopDelay);
    SoundManager::Instance().PlayEffectSound(kNewBestSound);
  }
  engine::CanvasGroup* group = root->GetComponent<engine::CanvasGroup>();
  if (group) group->interactable = false;
  engine::Tweens()
      .MoveLocalY(root, -22, 0.5f)
      .SetEase(engine::Ease::InOutElastic)
      .SetOnComplete([settled = root->handle()] {
        if (engine::GameObject* r = settled.get())
          if (auto* g = r->GetComponent<engine::CanvasGroup>()) g->interactable = true;
      });
}

void GameOverUI::DisableRewardCoinButton(const std::string& remainTimeString) { SetText(RemainTimeTextToNextGift, remainTimeString); }

void GameOverUI::Redraw() {
  if (_hasRecord) SetText(BestRecordFloorText, BestRecordText(_bestRecord, 1));
  SetText(CoinCountText, ui::GroupedNumber(_coinCount));
}
