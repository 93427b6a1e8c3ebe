#pragma once
// The play scene's interface: its screens (ready, HUD, game over), its popups and overlays, and the
// operations its buttons are bound to. It follows the run through the bus; the director fills the
// game-over screen itself and reaches the rest through the forwarding operations.
#include <functional>
#include <string>

#include "services/strings/language.h"
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "play/hud/game_over_ui.h"
#include "play/hud/game_ready_ui.h"
#include "play/hud/hud.h"
#include "play/popups/bonus_coin_popup.h"
#include "play/popups/loading_screen.h"
#include "play/popups/pause_resumer.h"
#include "play/popups/setting_popup.h"

class UserData;

class InGameUI : public engine::Behaviour {
 public:
  // The maker's page the social button opens.
  static constexpr const char* SocialPageAddress = "https://oakhollow.games/skyrung";

  HUD InGameHUD;
  GameReadyUI ReadyUI;
  ::GameOverUI GameOverUI;
  ::SettingPopup SettingPopup;
  ::LoadingScreen LoadingScreen;
  ::BonusCoinPopup BonusCoinPopup;
  engine::Handle<engine::GameObject> EasterEggPageObject;
  std::function<void()> OnLeaderBoardCallback;
  std::function<void()> OnAchivementCallback;
  std::function<void()> OnRewardCoinCallback;

  InGameUI();
  ~InGameUI() override;

  void Awake() override;

  // --- Forwarding operations the director uses ---
  void BlinkScreen(engine::Color blinkColor, float blinkInterval, float seconds) {
    InGameHUD.BlinkScreen(blinkColor, blinkInterval, seconds);
  }
  void SetCoin(int coin) { InGameHUD.SetCoin(coin); }
  void SetBestRecord(int floor) { InGameHUD.SetBestRecord(floor); }
  void SetAverageRecord(int floor) { InGameHUD.SetAverageRecord(floor); }
  void ToggleLoadingScreen(bool flag, const std::string& loadingText);
  static bool IsGameStarted();
  // The settings popup, the hidden-characters page or the coin popup is in front of the tower.
  bool IsAnyPopupShowing() const;

  // --- Button operations ---
  void OnPause();
  void OnResume();
  void OnRestartGame();
  // The pause screen's restart: asks first, since it throws the climb away.
  void OnRestartFromPause();
  // The resume countdown is running.
  bool IsResuming() const;
  void OnSelectCharacter();
  void OnLeaderBoard();
  void OnAchivement();
  void OnSetting();
  void OnLanguageButton();
  void OnStaffRollSetting();
  void OnCloseSetting();
  void OnMuteBGMSetting();
  void OnMuteSoundSetting();
  void OnKorean();
  void OnEnglish();
  void OnJapanese();
  void OnRussian();
  void OnFacebook();
  void OnAdvertisement();
  void OnShare();
  void OnSave();
  void OnGiftBox();
  void OnNewCharacter();
  void OnConfirmBonusCoinPopup();
  void OnEasterEgg();
  void OnCloseEasterEgg();

  float OriginTimeScale() const { return _originTimeScale; }

 private:
  void OnGameReady(int32_t notiID, const NotiParams& parameters);
  void OnGameStart(int32_t notiID, const NotiParams& parameters);
  void OnChangedFloor(int32_t notiID, const NotiParams& parameters);
  void OnChangedBestRecord(int32_t notiID, const NotiParams& parameters);
  void OnItemLooted(int32_t notiID, const NotiParams& parameters);
  void OnAcquiredCoinBySkill(int32_t notiID, const NotiParams& parameters);
  void OnBlinkScreenBySkill(int32_t notiID, const NotiParams& parameters);
  // The blow that kills flashes the screen red, so a death is seen as it happens.
  void OnDeathBlow(int32_t notiID, const NotiParams& parameters);
  void OnGameOver(int32_t notiID, const NotiParams& parameters);
  void OnChangeLanguage(int32_t notiID, const NotiParams& parameters);
  void ChangeLanguageTo(eLanguage language);
  static void ShowNotSupported();
  static void Click();

  float _originTimeScale = 1;
  engine::Handle<PauseResumer> _resumer;
  bool _languageHandlerRegistered = false;
  Subscriptions _subscriptions{*this};
};
