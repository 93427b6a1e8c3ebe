// The play-scene director's run: creation and start, input by game state, landings into the floor counter
// and new floors, the leapfrogging background, and the character's spawn.
#include <algorithm>
#include <cmath>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "engine/app/application.h"
#include "engine/audio/audio_listener.h"
#include "engine/io/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab_registry.h"
#include "engine/time/time.h"
#include "data/gamedata/game_data.h"
#include "world/levelgen/level_controller.h"
#include "world/player/player.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/hud/in_game_ui.h"

namespace {
// More than a climb shows at once: a popup lasts about a second, and coins come a few a second at most.
constexpr int kCoinPopupsAtOnce = 8;
constexpr float kPrepareAfterFirstPictureSeconds = 0.1f;
}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// LevelController and UserData, and a unique_ptr member needs the complete type to delete what it
// owns.
GameSceneDirector::GameSceneDirector() = default;

GameSceneDirector::~GameSceneDirector() = default;

// Throws through Require() outside the play scene; inside it, a director that has no user yet
// answers false.
bool GameSceneDirector::IsEnableGacha() {
  GameSceneDirector& director = Require();
  return director._user && director._user->HasCoin(GameData::BM::CoinForNewCharacter());
}

// Call it before Awake to run the scene with a prepared user: ReadyToHandleUserData loads the
// saved one only when none is set.
void GameSceneDirector::SetUser(std::unique_ptr<UserData> user) { _user = std::move(user); }

bool GameSceneDirector::IsPlayerDead() const {
  const Player* player = _player.get();
  return player && player->IsDead();
}

// Must run before the rest of Awake, which reads the user for the character, the mode and the
// level. The three handlers added here all write to the user, so they are registered only once it
// exists.
void GameSceneDirector::ReadyToHandleUserData() {
  ConnectGameUI();
  if (!_user) {
    _user = std::make_unique<UserData>();
    _user->Load();
  }
  // Only turns muting on; with the setting off, the sound manager is left as it is.
  if (UserData::MutedBgmSound()) SoundManager::Instance().MuteBGM(true);
  if (UserData::MutedSfxSound()) SoundManager::Instance().MuteEffectSound(true);
  _subscriptions.Add<&GameSceneDirector::OnItemLooted>(Notifications::ItemLooted, this);
  _subscriptions.Add<&GameSceneDirector::OnAcquiredCoinBySkill>(Notifications::AcquiredCoinBySkill, this);
  _subscriptions.Add<&GameSceneDirector::OnGameOver>(Notifications::GameOver, this);
}

// The order matters: the user picks the character, the character is spawned and decides the mode,
// and the level controller is constructed from both the player and the mode. Without level data it
// stops early and _level stays null, which is why the handlers test _level before using it.
void GameSceneDirector::Awake() {
  SceneDirector::Awake();
  // The time scale belongs to the engine, not to this director, so a scale of 0 left by a pause in
  // an earlier scene would freeze the new one.
  engine::Time::SetTimeScale(1);
  SetType(eDirectorType::Game);
  ReadyToHandleUserData();

  if (_user->CharacterTypeToNextPlay(_selectedCharacter)) {
    engine::Log::Info("[GameSceneDirector]random character mode - " + Oakhollow::EnumName(_selectedCharacter));
  }
  LoadCharacter(_selectedCharacter, PlayerStartPositionY);
  // Infinite mode opens once the character has cleared the stage. It also switches off the stage
  // end in OnPlayerLanding and the closing message prepared in Start.
  if (_user->IsCleared(_selectedCharacter)) _gameMode = eGameMode::Infinite;

  LevelData levelData = LevelData::LoadShipped();
  if (levelData.LevelGroupList.empty()) {
    engine::Log::Error("[GameSceneDirector]not found level data");
    return;
  }
  _level = std::make_unique<LevelController>(_player.get(), LevelRootObject.get(), std::move(levelData), _gameMode);

  // Underground stays as the theme when the character has no record, so a level is still built
  // after the error is logged.
  eMapTheme theme = eMapTheme::Underground;
  if (Oakhollow::GameInfoRecord* record = GameData::CharacterInfo(_selectedCharacter)) {
    theme = record->GetEnumData<eMapTheme>("Map");
  } else {
    engine::Log::Error("[GameSceneDirector]Unregistered Character - " + Oakhollow::EnumName(_selectedCharacter));
  }
  // StartRun makes the same PlayedTutorial() test to choose between the lesson and a normal run,
  // so the two must stay in step.
  _level->IncludeTutorial = !_user->PlayedTutorial();
  _level->SetMapTheme(theme, LinkedMainCamera.get());
  _level->CreateLevel(Floor1F_PositionY, FloorInterval, static_cast<int>(_user->LevelIndexOnStart()));
  SetBackground(theme);

  if (LinkedMainCamera) {
    if (auto* listener = LinkedMainCamera->gameObject().GetComponent<engine::AudioListener>())
      SoundManager::Instance().SetAudioListener(*listener);
  }
  SoundManager::Instance().PlayBGM("Sounds/BGM/Title", true, 1);
  SoundManager::Instance().PreloadEffectSounds();

  if (engine::GameObject* effects = engine::GameObject::Find("InGameUI_CANVAS/PopupEffects")) {
    _coinAnchors.popupRoot = effects->handle();
    // Room for every coin popup the pool holds, so a popup shown in play grows nothing.
    effects->transform().ReserveChildren(effects->transform().childCount() + kCoinPopupsAtOnce);
  }
  if (LinkedMainCamera) _coinAnchors.worldCamera = LinkedMainCamera->handle<engine::Camera>();
  _coinAnchors.trailRoot = LevelRootObject;
  InitializeEffectObjects();
}

void GameSceneDirector::Start() {
  SceneDirector::Start();
  // Until this point the state is Loaded, in which OnInput drops touches.
  _gameState = eGameState::ReadyToGame;
  // Given before StandByGame is sent, so the coin total in that message is read after the bonus.
  _user->GiveBonusToFirstPlayer();
  Notification().Send(Notifications::StandByGame,
                      {_user->BestRecord(), _user->Coin(), static_cast<uint32_t>(_user->AveragedFloor())});
  _subscriptions.Add<&GameSceneDirector::OnPlayerLanding>(Notifications::PlayerLandedOnFloor, this);
  _subscriptions.Add<&GameSceneDirector::OnNeedsToObjectPooling>(Notifications::NeedsToObjectPooling, this);
  _subscriptions.Add<&GameSceneDirector::OnRequestedResurrection>(Notifications::RequedtedResurrection, this);
  _subscriptions.Add<&GameSceneDirector::OnCowboyShot>(Notifications::CowboyShotBySkill, this);
  // The second handler on GameOver: OnGameOver, added during Awake, settles the record and the
  // gift countdown, and this one only moves the state.
  _subscriptions.Add<&GameSceneDirector::OnGameOverState>(Notifications::GameOver, this);
  _subscriptions.Add<&GameSceneDirector::OnNotifyingMessage>(Notifications::NotifyingMessageOnHUD, this);
  _subscriptions.Add<&GameSceneDirector::OnStageClear>(Notifications::StageClear, this);
  _subscriptions.Add<&GameSceneDirector::OnRewardAdsRequested>(Notifications::RewardAdsRequested, this);
  // Floor 1 is the ground floor and already counted, so the first landing that asks the level for
  // a new floor is one on floor 2 or higher.
  _maxFloorOnThisGame = 1;
  // Room for everything a busy few seconds send back, so a run's returns allocate nothing.
  _pendingPooling.reserve(64);
  if (_gameMode == eGameMode::To100F) {
    // The job can outlive the director, so it holds a handle and looks the director up when it
    // runs; the other delayed jobs here that need the director do the same.
    auto self = handle<GameSceneDirector>();
    // After the first picture, when the labels know the size they are drawn at.
    DelegationWorker::CreateReservedJob(kPrepareAfterFirstPictureSeconds, [self] {
      if (GameSceneDirector* d = self.get()) d->PrepareStageClearMessage();
    });
  }
  if (_user->IsActivatedEasterEgg()) {
    auto self = handle<GameSceneDirector>();
    DelegationWorker::CreateReservedJob(1.f, [self] {
      if (GameSceneDirector* d = self.get(); d && d->GameUI) d->GameUI->ReadyUI.ActivateEasterEgg();
    });
  }
}

// From here on OnInput ignores touches. A resurrection that is granted sends no GameOver, so the
// state survives it and the climb goes on.
void GameSceneDirector::OnGameOverState(int32_t, const NotiParams&) { _gameState = eGameState::GameOver; }

// Escape is handled before the pause check, since it also has to work as the way out of a pause.
// Other input is then dropped while paused and otherwise routed by state.
void GameSceneDirector::OnInput(eInputType inputType) {
  if (inputType == eInputType::Escape) {
    if (Paused() && GameUI) {
      // Back from the pause goes back to the climb, never out of it; a question open there is a no.
      if (Popup.IsShowing())
        Popup.OnNo();
      else
        GameUI->OnResume();
      return;
    }
    if (_gameState == eGameState::ReadyToGame) {
      // Where the platform offers no quit, there is nothing to ask.
      if (!engine::Application::CanQuit()) return;
      auto self = handle<GameSceneDirector>();
      Notification().Send(Notifications::YesOrNoMessagePopup,
                          {String().Get("UI", "QUIT_BY_ANDROID_BACK"), NotiParam::Callback([self] {
                             // The popup may be answered after the director is gone; the quit
                             // still goes ahead, and only the change to the user is skipped.
                             if (GameSceneDirector* d = self.get()) d->User().DisableRandomCharacterSelectionMode();
                             engine::Application::Quit();
                           }),
                           NotiParam::Callback()});
    } else {
      // Reached from every state but ReadyToGame, the lesson and game over included, unless a
      // pause with an interface has taken the key above.
      SoundManager::Instance().StopBGM();
      StartGame();
    }
    return;
  }
  if (Paused()) return;
  switch (_gameState) {
    case eGameState::ReadyToGame: {
      // Without the flag, a second touch within the quarter second would queue a second start. The
      // interface test comes first, so a touch that a popup takes does not use up the start.
      if (IsInterfaceBlockingStart() || _reservedGameStart) return;
      _reservedGameStart = true;
      auto self = handle<GameSceneDirector>();
      DelegationWorker::CreateReservedJob(0.25f, [self] {
        if (GameSceneDirector* d = self.get()) d->StartRun();
      });
      return;
    }
    case eGameState::Tutorial:
      ToggleHoldingTouchByInput(inputType);
      Notification().Send(Notifications::InputOnTutorial, {inputType});
      return;
    case eGameState::PlayingGame:
    // Reaching the last floor does not take control away: input still goes to the character until
    // StageClear moves the state on.
    case eGameState::ArrivedStageEnd:
      BroadcastInputNotification(inputType);
      return;
    case eGameState::StageCleared:
      // The coins were already added and saved in OnStageClear; this only shows them, and
      // confirming sends GameOver.
      ShowStageClearReward();
      return;
    case eGameState::Loaded:
    case eGameState::GameOver:
      return;
  }
}

void GameSceneDirector::StartRun() {
  // The state is tested again because the call arrives a quarter second after the touch, and the
  // game may have left the ready screen by then.
  if (_gameState != eGameState::ReadyToGame) return;
  if (!_user->PlayedTutorial()) {
    PlayTutorial();
    // Set before TutorialStart goes out, so a listener that asks for the game state sees Tutorial;
    // the normal start below keeps the same order with GameStart.
    _gameState = eGameState::Tutorial;
    Notification().Send(Notifications::TutorialStart);
    return;
  }
  _gameState = eGameState::PlayingGame;
  Notification().Send(Notifications::GameStart);
  const char* key = _gameMode == eGameMode::Infinite ? "START_INFINITE_MODE" : "START_100F_MODE";
  Notification().Send(Notifications::NotifyingMessageOnHUD, {true, String().Get("UI", key)});
  // Hides the mode message after three seconds. It needs no particular director, only that one
  // exists to send through, so it checks TryInstance() instead of holding a handle.
  DelegationWorker::CreateReservedJob(3.f, [] {
    if (SceneDirector::TryInstance()) Notification().Send(Notifications::NotifyingMessageOnHUD, {false});
  });
}

void GameSceneDirector::OnApplicationPause(bool paused) {
  // Leaving the app pauses a running climb only; the ready screen, the lesson, the stage end and
  // game over are left alone.
  if (_gameState != eGameState::PlayingGame) return;
  if (GameUI) {
    // Leaving the app mid-run pauses it; coming back, the player resumes through the countdown.
    if (paused) {
      GameUI->OnPause();
    } else if (engine::GameObject* pause = GameUI->InGameHUD.PauseButton.get(); pause && !pause->activeSelf()) {
      pause->SetActive(true);
    }
    return;
  }
  // Without an interface there is no resume button: coming back goes on where it stopped.
  if (paused && !Paused()) {
    // The Paused() tests make a repeated report harmless: the flag, the time scale and the music
    // change together, once for each real switch.
    SetPaused(true);
    engine::Time::SetTimeScale(0);
    SoundManager::Instance().PauseBGM();
  } else if (!paused && Paused()) {
    SetPaused(false);
    engine::Time::SetTimeScale(1);
    SoundManager::Instance().ResumeBGM();
  }
}

// Turns a landing height into a floor, raises the run's highest floor, and lets the background and
// the listeners follow.
void GameSceneDirector::OnPlayerLanding(int32_t, const NotiParams& parameters) {
  Player* player = _player.get();
  const float y = parameters[0].AsFloat();
  const float standing = player ? player->IntervalFromFloor : 0.346f;
  // With the default standing height of 0.346, landing on floor 2 at y = -1.654 gives (2 + 2.026 -
  // 0.346) / 2 = 1.84, floored to 1, plus 1 = 2. This rounds differently from
  // GetFloorByPlayerPositionY: y = -3.3 is floor 2 here and floor 1 there, so the two are not
  // interchangeable.
  const int floor = static_cast<int>(std::floor((FloorInterval + (y - PlayerStartPositionY) - standing) / FloorInterval)) + 1;
  // Only a new highest floor asks the level to grow; falling back and landing again on floors
  // already reached builds nothing.
  if (floor > _maxFloorOnThisGame) {
    _maxFloorOnThisGame = floor;
    if (_level) _level->CreateNextFloor();
  }
  AdjustBgObjectPosition();
  // Carries the floor the character is on now, not the highest, so the number can go down.
  Notification().Send(Notifications::ChangedFloor, {PlayerFloor()});
  // The state test keeps further landings at the stage end from announcing it again, and the mode
  // test lets an infinite climb pass this floor. The state is changed first, so listeners already
  // see ArrivedStageEnd.
  if (_gameState != eGameState::ArrivedStageEnd && _gameMode == eGameMode::To100F &&
      floor >= GameData::Level::FloorsToClear) {
    _gameState = eGameState::ArrivedStageEnd;
    Notification().Send(Notifications::ArrivedStageEnd);
  }
}

// Used for the first spawn and for a resurrection, where the old object is replaced by a new one.
// The level controller was built with the earlier player, so a caller that respawns must hand it
// the new one with SetPlayer.
void GameSceneDirector::LoadCharacter(eCharacterType type, float y) {
  if (engine::GameObject* old = _playerObject.get()) engine::GameObject::Destroy(old);
  engine::GameObject* object = engine::Prefabs::Instantiate("Prefabs/Player");
  Player* player = object ? object->GetComponent<Player>() : nullptr;
  if (!player) {
    engine::Log::Error("[GameSceneDirector]the template Prefabs/Player has no Player");
    return;
  }
  _player = player->handle<Player>();
  _playerObject = object->handle();
  player->SetCharacter(type);
  // Only the height is replaced; x and z stay as the template has them.
  engine::Vec3 p = object->transform().position();
  object->transform().SetPosition({p.x, y, p.z});
}

// Orders the higher tile first, so in a sorted list of three, index 0 is the top, 1 the middle and
// 2 the bottom. AdjustBgObjectPosition relies on those places.
int GameSceneDirector::BgObjectComparer(const engine::SpriteRenderer* a, const engine::SpriteRenderer* b) {
  const float ya = a->transform().position().y, yb = b->transform().position().y;
  if (ya > yb) return -1;
  if (ya < yb) return 1;
  return 0;
}

void GameSceneDirector::SetBackground(eMapTheme theme) {
  const char* name = nullptr;
  switch (theme) {
    case eMapTheme::Underground:
    case eMapTheme::Pyramid:
    case eMapTheme::Roof:
    case eMapTheme::Skeleton:
    case eMapTheme::Baseball: name = "Background_default"; break;
    case eMapTheme::Castle:
    case eMapTheme::Desert:
    case eMapTheme::Snow: name = "Background_stone"; break;
    // A theme not listed keeps whatever background is already there.
    default: return;
  }
  engine::GameObject* background = engine::Prefabs::Instantiate(std::string("Prefabs/Backgrounds/") + name);
  BgObject = background ? background->handle() : engine::Handle<engine::GameObject>();
  _bgChildRenderers.clear();
  if (background) background->GetComponentsInChildren<engine::SpriteRenderer>(_bgChildRenderers, true);
  std::stable_sort(_bgChildRenderers.begin(), _bgChildRenderers.end(),
                   [](auto* a, auto* b) { return BgObjectComparer(a, b) < 0; });
  if (_bgChildRenderers.empty()) {
    engine::Log::Error("[GameSceneDirector]not found bg objects");
    return;
  }
  const engine::SpriteRenderer* first = _bgChildRenderers.front();
  // The first tile's height stands for all of them, so the tiles must be equally tall. The
  // absolute value keeps a tile flipped by a negative scale from giving a negative height; without
  // a sprite the height is 0 and later shifts move nothing.
  const float h = first->sprite ? first->sprite->worldSize().y * std::abs(first->transform().lossyScale().y) : 0;
  _thresholdHeightToAdjustBg = 0.4f * h;
  // Three tiles make one stack, so a shift of three heights carries the bottom tile exactly onto
  // the top. With h = 10 and tiles at 10, 0 and -10, the bottom one goes to 20.
  _bgTripleHeight = 3.f * h;
}

// The stored pointers dangle once the background object is destroyed, so the handle is tested
// first; the static empty list gives the returned reference something lasting to refer to.
const std::vector<engine::SpriteRenderer*>& GameSceneDirector::BgChildRenderers() const {
  static const std::vector<engine::SpriteRenderer*> none;
  return BgObject ? _bgChildRenderers : none;
}

// Moves at most one tile per call. With h = 10 and the middle tile at 0, a character above 4
// brings the bottom tile to the top, one below -4 brings the top tile to the bottom, and anything
// between moves nothing.
void GameSceneDirector::AdjustBgObjectPosition() {
  Player* player = _player.get();
  if (!player || !BgObject || _bgChildRenderers.size() < 3) return;
  const float p = player->transform().position().y;
  const float m = _bgChildRenderers[1]->transform().position().y;
  engine::Transform* moved = nullptr;
  float by = 0;
  if (p > m + _thresholdHeightToAdjustBg) {
    moved = &_bgChildRenderers[2]->transform();
    by = _bgTripleHeight;
  } else if (p < m - _thresholdHeightToAdjustBg) {
    moved = &_bgChildRenderers[0]->transform();
    by = -_bgTripleHeight;
  }
  if (!moved) return;
  // The shift leaves the list out of order, so it is sorted again below; otherwise the next call
  // would measure from a tile that is no longer the middle one.
  moved->Translate({0, by, 0});
  // Insertion sort: stable like stable_sort, without its scratch buffer (a landing must not allocate).
  for (size_t i = 1; i < _bgChildRenderers.size(); ++i)
    for (size_t j = i; j > 0 && BgObjectComparer(_bgChildRenderers[j], _bgChildRenderers[j - 1]) < 0; --j)
      std::swap(_bgChildRenderers[j], _bgChildRenderers[j - 1]);
}
