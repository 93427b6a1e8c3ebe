// The play-scene director's side of the interface: waking it, the ready screen's random-mode label, the
// easter egg, and the gift countdown on the game-over screen.
#include <algorithm>
#include <memory>

#include "foundation/jobs/delegation_worker.h"
#include "engine/ui/rect_transform.h"
#include "data/save/file_time.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/hud/in_game_ui.h"

void GameSceneDirector::ConnectGameUI() {
  if (!GameUI) return;
  GameUI->gameObject().SetActive(true);
  auto self = handle<GameSceneDirector>();
  GameUI->OnRewardCoinCallback = [self] {
    if (GameSceneDirector* d = self.get()) d->ProcessRewardCoin();
  };
  if (engine::Image* coin = GameUI->InGameHUD.CoinSprite.get())
    if (auto* counter = coin->GetComponent<engine::RectTransform>())
      _coinAnchors.counter = counter->handle<engine::RectTransform>();
  if (auto* canvas = GameUI->GetComponent<engine::RectTransform>())
    _coinAnchors.canvas = canvas->handle<engine::RectTransform>();

  if (UserData::IsRandomCharacterSelectionMode()) {
    DelegationWorker::CreateReservedJob(1.f, [self] {
      GameSceneDirector* d = self.get();
      if (!d || !d->GameUI) return;
      if (engine::Text* label = d->GameUI->ReadyUI.StartToTouchLabel.get())
        label->SetText(String().Get("UI", "RANDOM_CHARACTER_MODE") + "\n" + String().Get("UI", "START_AFTER_TOUCH"));
    });
  }
}

bool GameSceneDirector::IsInterfaceBlockingStart() const {
  if (Popup.IsShowing()) return true;
  return GameUI && GameUI->IsAnyPopupShowing();
}

void GameSceneDirector::ElapseTimeToNextReward(int64_t remaining) {
  // Only the time of day counts: a wait of a day or more shows its hours past the whole days.
  const int64_t day = 24 * FileTime::TicksPerHour;
  const int64_t left = ((remaining % day) + day) % day;
  if (GameUI) GameUI->GameOverUI.DisableRewardCoinButton(FileTime::FormatTimeOfDay(left));
  const int64_t seconds = left / FileTime::TicksPerSecond;
  if (seconds <= 0) return;
  auto ticks = std::make_shared<int64_t>(left);
  auto self = handle<GameSceneDirector>();
  DelegationWorker::CreateJobOnPeriod(1.f, static_cast<float>(seconds), [self, ticks] {
    GameSceneDirector* d = self.get();
    if (!d || !d->GameUI) return;
    *ticks = std::max<int64_t>(0, *ticks - FileTime::TicksPerSecond);
    d->GameUI->GameOverUI.DisableRewardCoinButton(FileTime::FormatTimeOfDay(*ticks));
  });
}
