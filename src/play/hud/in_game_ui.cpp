/*
 * Turns bus notifications and button presses into calls on the ready screen, the HUD, the
 * game-over screen and the popups. Awake prepares the screens and subscribes the handlers, which
 * read their values from the parameters by position. Pausing is a pair: OnPause saves the time
 * scale and stops time, and OnResume starts a countdown whose callback undoes the pause. Callbacks
 * that come back to this object later go through a handle, because the scene may be gone by then.
 */
#include "play/hud/in_game_ui.h"

#include "services/ads/ads_control.h"
#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "engine/app/application.h"
#include "engine/io/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/tween/tween_manager.h"
#include "data/gamedata/game_data.h"
#include "world/items/item.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "foundation/text/string_helper.h"
#include "play/popups/message_popup.h"
#include "play/popups/pause_resumer.h"
#include "play/popups/short_of_coins.h"
#include "play/widgets/ui_text.h"

namespace {
constexpr const char* kNormalClick = "Sounds/UI/NormalButtonClick";
constexpr const char* kCloseClick = "Sounds/UI/CloseButtonClick";
// Two quick red flashes: a blow, not a skill's white shimmer.
constexpr engine::Color kDeathFlash{0.9f, 0.1f, 0.08f, 0.5f};
// The 0.32 seconds hold four steps of 0.08. As OnDeathBlow shows the dim at once, it is on at 0,
// off at 0.08, on at 0.16 and off at 0.24, which makes the two flashes.
constexpr float kDeathFlashInterval = 0.08f;
constexpr float kDeathFlashSeconds = 0.32f;

// Asks for the whole hierarchy, so an object that is active itself but sits under a hidden parent
// does not count as shown.
bool IsShown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// Playing: the director's run is under way, when the menu buttons only click.
bool IsPlaying() {
  GameSceneDirector* director = GameSceneDirector::Current();
  return director && GameSceneDirector::GameState() == GameSceneDirector::eGameState::PlayingGame;
}
}  // namespace

InGameUI::InGameUI() = default;
InGameUI::~InGameUI() = default;

void InGameUI::Click() { SoundManager::Instance().PlayEffectSound(kNormalClick); }

void InGameUI::Awake() {
  // The root handle stands for the whole HUD: in a scene without one, none of this preparation is
  // done.
  if (InGameHUD.RootObject.get()) {
    if (engine::Image* dim = InGameHUD.Dim.get()) dim->gameObject().SetActive(true);
    if (engine::GameObject* pause = InGameHUD.PauseButton.get()) pause->SetActive(false);
    InGameHUD.PrewarmGlyphs();
    // The coins' flight time comes from a table read on first use; read now, not with the first coin.
    GameData::Property::FlyingCoinSeconds();
  }
  if (GameOverUI._rootObject.get()) GameOverUI.Initialize();
  if (engine::Text* version = SettingPopup.VersionLabel.get())
  {
    // If the text cannot be loaded, the label shows the prefix with nothing after it.
    const std::string text = engine::Resources::LoadText("Strings/Version").value_or("");
    version->SetText("VERSION : " + std::string(Oakhollow::StringHelper::Trim(text)));
  }

  // Several notifications share a handler: the tutorial brings up the HUD as a normal run does,
  // both time skills flash white, and both kinds of killing blow flash red.
  _subscriptions.Add<&InGameUI::OnGameReady>(Notifications::StandByGame, this);
  _subscriptions.Add<&InGameUI::OnGameStart>(Notifications::GameStart, this);
  _subscriptions.Add<&InGameUI::OnGameStart>(Notifications::TutorialStart, this);
  _subscriptions.Add<&InGameUI::OnChangedFloor>(Notifications::ChangedFloor, this);
  _subscriptions.Add<&InGameUI::OnChangedBestRecord>(Notifications::ChangedBestRecord, this);
  _subscriptions.Add<&InGameUI::OnItemLooted>(Notifications::ItemLooted, this);
  _subscriptions.Add<&InGameUI::OnAcquiredCoinBySkill>(Notifications::AcquiredCoinBySkill, this);
  _subscriptions.Add<&InGameUI::OnBlinkScreenBySkill>(Notifications::SlowMovingFloorsBySkill, this);
  _subscriptions.Add<&InGameUI::OnBlinkScreenBySkill>(Notifications::StopLevelObjectsBySkill, this);
  _subscriptions.Add<&InGameUI::OnDeathBlow>(Notifications::PlayerKilledBySideAttacker, this);
  _subscriptions.Add<&InGameUI::OnDeathBlow>(Notifications::PlayerKilledByPoison, this);
  _subscriptions.Add<&InGameUI::OnGameOver>(Notifications::GameOver, this);
}

// --- Bus handlers ---

void InGameUI::OnGameReady(int32_t, const NotiParams& parameters) {
  ReadyUI.OnGameReady();
  InGameHUD.OnGameReady();
  // StandByGame can arrive more than once, and a second subscription would redraw everything twice
  // for each language change, so the flag lets only the first one through.
  if (!_languageHandlerRegistered) {
    _languageHandlerRegistered = true;
    _subscriptions.Add<&InGameUI::OnChangeLanguage>(Notifications::ChangeLanguage, this);
  }
  // The order is best record, coins, average. A shorter list is accepted, and the values it lacks
  // keep what the HUD already shows.
  if (parameters.size() > 0) InGameHUD.SetBestRecord(parameters[0].AsInt());
  if (parameters.size() > 1) InGameHUD.SetCoin(parameters[1].AsInt());
  if (parameters.size() > 2) InGameHUD.SetAverageRecord(static_cast<int>(parameters[2].AsUInt()));
}

void InGameUI::OnGameStart(int32_t, const NotiParams&) {
  ReadyUI.OnGameStart();
  InGameHUD.OnGameStart();
}

void InGameUI::OnChangedFloor(int32_t, const NotiParams& parameters) {
  const int floor = parameters[0].AsInt();
  InGameHUD.SetFloor(floor);
  // Past the old best, the best is this run: the HUD says so as it happens.
  if (IsPlaying() && floor > InGameHUD.BestRecordFloor()) InGameHUD.SetBestRecord(floor);
}

void InGameUI::OnChangedBestRecord(int32_t, const NotiParams& parameters) { InGameHUD.SetBestRecord(parameters[0].AsInt()); }

// A plain coin counts as one and its amount is not read; the other kinds carry theirs in
// parameters[1]. Reward and ad coins also go to the game-over screen, which keeps a coin count of
// its own.
void InGameUI::OnItemLooted(int32_t, const NotiParams& parameters) {
  switch (parameters[0].AsEnum<eItemType>()) {
    case eItemType::Coin: InGameHUD.OnCoin(1); break;
    case eItemType::CoinPocket: InGameHUD.OnCoinPocket(parameters[1].AsInt()); break;
    case eItemType::RewardCoin:
    case eItemType::AdsCoin:
      InGameHUD.OnCoin(parameters[1].AsInt());
      GameOverUI.OnCoin(parameters[1].AsInt());
      break;
    default: break;
  }
}

void InGameUI::OnAcquiredCoinBySkill(int32_t, const NotiParams& parameters) { InGameHUD.OnCoin(parameters[0].AsInt()); }

void InGameUI::OnBlinkScreenBySkill(int32_t, const NotiParams&) {
  BlinkScreen({1, 1, 1, 0.6f}, GameData::Property::BlinkIntervalBySkill(), GameData::Property::BlinkSecondsBySkill());
}

void InGameUI::OnDeathBlow(int32_t, const NotiParams&) {
  BlinkScreen(kDeathFlash, kDeathFlashInterval, kDeathFlashSeconds);
  // The first flash comes with the blow itself, not a period later.
  if (engine::Image* dim = InGameHUD.Dim.get()) dim->gameObject().SetActive(true);
}

void InGameUI::OnGameOver(int32_t, const NotiParams&) {
  SoundManager::Instance().StopBGM();
  auto self = handle<InGameUI>();
  // The music stops at once, but the screen waits 1.5 seconds. That outlasts the 0.32-second death
  // flash, whose closing step hides the same dim that the HUD's OnGameOver shows.
  DelegationWorker::CreateReservedJob(1.5f, [self] {
    InGameUI* ui = self.get();
    if (!ui) return;
    ui->InGameHUD.OnGameOver();
    ui->GameOverUI.OnGameOver(0, false);
    SoundManager::Instance().PlayBGM("Sounds/BGM/GameOver", true, 1);
    if (AdsControl* ads = AdsControl::Instance()) ads->showAds();
  });
}

// Relies on the string table having changed already, since both screens read their words from it
// as they redraw.
void InGameUI::OnChangeLanguage(int32_t, const NotiParams&) {
  InGameHUD.Redraw();
  GameOverUI.Redraw();
}

// --- Forwarding ---

void InGameUI::ToggleLoadingScreen(bool flag, const std::string& loadingText) {
  if (flag)
    LoadingScreen.Show(loadingText);
  else
    LoadingScreen.Close();
}

bool InGameUI::IsGameStarted() { return IsPlaying(); }

bool InGameUI::IsAnyPopupShowing() const {
  return SettingPopup.IsShowing() || IsShown(EasterEggPageObject.get()) || BonusCoinPopup.IsShowing();
}

// --- Buttons ---

void InGameUI::OnPause() {
  GameSceneDirector* director = GameSceneDirector::Current();
  // A second pause must be refused: it would save the stopped scale of 0 as the original, and
  // resuming would then leave time standing still.
  if (!director || director->Paused()) return;
  _originTimeScale = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  InGameHUD.OnPause();
  SoundManager::Instance().PauseBGM();
  SoundManager::Instance().PlayEffectSound(kCloseClick);
  director->SetPaused(true);
}

void InGameUI::OnResume() {
  // The director stays paused through the countdown, so a repeated press is caught here, before it
  // can start a second countdown.
  if (IsResuming()) return;
  if (engine::GameObject* resume = InGameHUD.ResumeButton.get()) resume->SetActive(false);
  if (engine::GameObject* menu = InGameHUD.PauseMenuObject.get()) menu->SetActive(false);
  // The label is shown steady and then given its large centred shape before the resumer takes it
  // over. Time stays stopped until the callback runs.
  InGameHUD.ToggleNotifyingLabel(true, false);
  InGameHUD.ShowCountdown(true);
  auto self = handle<InGameUI>();
  PauseResumer* resumer = PauseResumer::Activate(InGameHUD.NotifyingLabel.get(), [self] {
    InGameUI* ui = self.get();
    if (!ui) return;
    if (GameSceneDirector* director = GameSceneDirector::Current()) director->SetPaused(false);
    ui->InGameHUD.ToggleNotifyingLabel(false, false);
    // Gives the label back its message-line shape; otherwise later messages would be drawn at the
    // countdown's size in the middle of the screen.
    ui->InGameHUD.ShowCountdown(false);
    // Restores the scale found at the pause rather than 1, so a run that was slowed down carries
    // on at the same speed.
    engine::Time::SetTimeScale(ui->_originTimeScale);
    ui->InGameHUD.OnResume();
    SoundManager::Instance().ResumeBGM();
  });
  if (resumer) _resumer = resumer->handle<PauseResumer>();
}

// Nothing here clears the handle: resuming counts as over once the resumer object itself is gone
// and the handle resolves to null.
bool InGameUI::IsResuming() const { return _resumer.get() != nullptr; }

void InGameUI::OnRestartFromPause() {
  Click();
  auto self = handle<InGameUI>();
  // The question has a callback only for yes. Without that answer this code changes nothing, and
  // the game stays paused.
  MessagePopup::YesOrNo(SceneDirector::String().Get("UI", "RESTART_QUESTION"), [self] {
    if (InGameUI* ui = self.get()) ui->OnRestartGame();
  });
}

void InGameUI::OnRestartGame() {
  SoundManager::Instance().PlayEffectSound("Sounds/UI/StartButtonClick");
  if (SceneDirector* director = SceneDirector::TryInstance()) director->StartGame();
}

void InGameUI::OnSelectCharacter() {
  Click();
  engine::SceneManager::LoadScene("CharacterSelect");
}

void InGameUI::OnLeaderBoard() {
  Click();
  if (IsPlaying()) return;
  // Whoever sets up the scene may leave this unset, and calling an empty std::function throws,
  // hence the test.
  if (OnLeaderBoardCallback) OnLeaderBoardCallback();
}

void InGameUI::OnAchivement() {
  Click();
  if (IsPlaying()) return;
  if (OnAchivementCallback) OnAchivementCallback();
}

void InGameUI::OnSetting() {
  Click();
  if (IsPlaying()) return;
  // Both marks are refreshed before the popup is shown, because the pause menu can switch the same
  // settings while the popup is closed.
  if (engine::GameObject* icon = SettingPopup.SfxSoundDisabledIcon.get()) icon->SetActive(UserData::MutedSfxSound());
  if (engine::GameObject* icon = SettingPopup.BgmSoundDisabledIcon.get()) icon->SetActive(UserData::MutedBgmSound());
  SettingPopup.MoveToSettingSection();
  // The social button needs a platform that can open links, so it is hidden where that is not
  // possible.
  if (engine::GameObject* social = SettingPopup.SocialButtonObject.get()) social->SetActive(engine::Application::CanOpenURL());
  if (engine::GameObject* root = SettingPopup.RootObject.get()) root->SetActive(true);
}

void InGameUI::OnLanguageButton() {
  Click();
  SettingPopup.MoveToLanguageSection();
}

void InGameUI::OnStaffRollSetting() {
  Click();
  SettingPopup.MoveToStaffRoll();
}

void InGameUI::OnCloseSetting() {
  SoundManager::Instance().PlayEffectSound(kCloseClick);
  // The close button works in two steps: from the language or staff page it goes back to the main
  // section, and only from there does it hide the popup.
  if (SettingPopup.IsActiveLanguageSetting() || SettingPopup.IsActiveStaffRoll()) {
    SettingPopup.MoveToSettingSection();
    return;
  }
  if (engine::GameObject* root = SettingPopup.RootObject.get()) root->SetActive(false);
}

void InGameUI::OnMuteBGMSetting() {
  const bool muted = UserData::ToggleBgmSound();
  SoundManager::Instance().MuteBGM(muted);
  // The settings popup and the pause menu each have a mark for this one setting, so both are
  // written from the same result to keep them in agreement.
  if (engine::GameObject* icon = SettingPopup.BgmSoundDisabledIcon.get()) icon->SetActive(muted);
  if (engine::GameObject* icon = InGameHUD.PauseBgmDisabledIcon.get()) icon->SetActive(muted);
  SoundManager::Instance().PlayEffectSound(muted ? kCloseClick : kNormalClick);
}

void InGameUI::OnMuteSoundSetting() {
  const bool muted = UserData::ToggleSfxSound();
  // Applied before the click is played, so the click already falls under the new setting.
  SoundManager::Instance().MuteEffectSound(muted);
  if (engine::GameObject* icon = SettingPopup.SfxSoundDisabledIcon.get()) icon->SetActive(muted);
  if (engine::GameObject* icon = InGameHUD.PauseSfxDisabledIcon.get()) icon->SetActive(muted);
  SoundManager::Instance().PlayEffectSound(muted ? kCloseClick : kNormalClick);
}

void InGameUI::ChangeLanguageTo(eLanguage language) {
  Click();
  // The table changes first, because the notification sent at the end makes the screens redraw
  // from it; in the other order they would write the old language again. A language without a case
  // of its own is marked as English in the popup.
  SceneDirector::String().ChangeLanguage(language);
  switch (language) {
    case eLanguage::Korean: SettingPopup.SelectKorean(); break;
    case eLanguage::Japanese: SettingPopup.SelectJapanese(); break;
    case eLanguage::Russian: SettingPopup.SelectRussian(); break;
    default: SettingPopup.SelectEnglish(); break;
  }
  SceneDirector::Notification().Send(Notifications::ChangeLanguage, {language});
}

void InGameUI::OnKorean() { ChangeLanguageTo(eLanguage::Korean); }
void InGameUI::OnEnglish() { ChangeLanguageTo(eLanguage::English); }
void InGameUI::OnJapanese() { ChangeLanguageTo(eLanguage::Japanese); }
void InGameUI::OnRussian() { ChangeLanguageTo(eLanguage::Russian); }

void InGameUI::OnFacebook() { engine::Application::OpenURL(SocialPageAddress); }

void InGameUI::ShowNotSupported() { MessagePopup::SimpleMessage(SceneDirector::String().Get("UI", "NOT_SUPPORTED_FEATURE")); }

void InGameUI::OnAdvertisement() { ShowNotSupported(); }
void InGameUI::OnShare() { ShowNotSupported(); }
void InGameUI::OnSave() { ShowNotSupported(); }

void InGameUI::OnGiftBox() {
  Click();
  if (OnRewardCoinCallback) OnRewardCoinCallback();
}

void InGameUI::OnNewCharacter() {
  Click();
  StringTable& strings = SceneDirector::String();
  // With the gacha open to the player, the cost is named and confirmed before the scene changes.
  // Otherwise the shortage popup is shown, and its callback can ask for a reward ad.
  if (GameSceneDirector::Current() && GameSceneDirector::IsEnableGacha()) {
    const std::string message = ui::JoinedText(
        strings.Get("UI", "MESSAGE_NEW_CHARACTER1") + " " + ui::GroupedNumber(GameData::BM::CoinForNewCharacter()),
        strings.Get("UI", "MESSAGE_NEW_CHARACTER2"));
    MessagePopup::YesOrNo(message, [] {
      SoundManager::Instance().StopBGMWithFadeOut(0.5f);
      engine::SceneManager::LoadScene("Gacha");
    });
    return;
  }
  TellShortOfCoins(
      [] {
        // Runs later from the popup, when the director may no longer exist, so it is looked up
        // again before its bus is used.
        if (SceneDirector::TryInstance()) SceneDirector::Notification().Send(Notifications::RewardAdsRequested);
      },
      {});
}

void InGameUI::OnConfirmBonusCoinPopup() { BonusCoinPopup.OnConfirm(); }

void InGameUI::OnEasterEgg() {
  Click();
  engine::GameObject* page = EasterEggPageObject.get();
  if (!page) return;
  page->SetActive(true);
  engine::Tweens().MoveLocalY(page, -42, 0.5f).SetEase(engine::Ease::InOutElastic);
}

void InGameUI::OnCloseEasterEgg() {
  Click();
  engine::GameObject* page = EasterEggPageObject.get();
  if (!page) return;
  engine::Handle<engine::GameObject> target = EasterEggPageObject;
  // The page is switched off only when its one-second slide ends, so IsAnyPopupShowing still
  // reports it while it is leaving.
  engine::Tweens().MoveLocalY(page, 900, 1.f).SetEase(engine::Ease::InQuad).SetOnComplete([target] {
    if (engine::GameObject* p = target.get()) p->SetActive(false);
  });
}
