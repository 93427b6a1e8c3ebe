#pragma once
// The director of the play scene "Game", where every run is played: it loads the progress, spawns the
// character, builds the level and the scrolling background, turns landings into the floor counter and new
// floors, routes input by game state, and settles the end of a run and its payouts.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "foundation/fsm/fsm_system.h"
#include "data/gamedata/character_type.h"
#include "data/gamedata/map_theme.h"
#include "data/save/secret_int.h"
#include "play/directors/scene_director.h"
#include "world/run/play_run.h"

namespace engine {
class SpriteRenderer;
}
class InGameUI;
class LevelController;
class Player;
class SideAttackerSpot;
class UserData;

class GameSceneDirector : public SceneDirector, public PlayRun {
 public:
  // Declared with the run's interface, so the world can read it without this director.
  using eGameState = PlayRun::eGameState;

  // Floors stand at -4, -2, 0, 2, ...; the character starts 0.32 above the ground floor.
  float PlayerStartPositionY = -3.68f;
  float Floor1F_PositionY = -4.0f;
  std::optional<float> GroundFloorY() const override { return Floor1F_PositionY; }
  float FloorInterval = 2.0f;

  // Both throw std::logic_error when the current director is not the play scene's; objects that also
  // run elsewhere check Current() first.
  static eGameState GameState();
  static bool IsGameOver();
  // The play-scene director, or null when the current scene has another (or none).
  static GameSceneDirector* Current();

  eGameMode GameMode() const override { return _gameMode; }
  eGameState State() const override { return _gameState; }
  bool Paused() const { return _paused; }
  void SetPaused(bool paused) { _paused = paused; }

  int GetFloorByPlayerPositionY(float y) const;
  float GetFloorHeight(int floor) const override;
  const CoinAnchors& CoinEffectAnchors() const override { return _coinAnchors; }
  // The floor of the character's current height; 1 while no character is in play.
  int PlayerFloor() const;
  // Puts the character at the floor object's own height; physics settles it onto the floor.
  void SetPlayerPositionToFloor(int floor);

  // The character's object, set when it is spawned.
  engine::Handle<engine::GameObject> PlayerObject() const { return _playerObject; }

  // --- Set by the scene's builder; handles, since each is an object of its own the scene may drop first ---
  engine::Handle<engine::GameObject> LevelRootObject;
  engine::Handle<engine::GameObject> BgObject;
  // The scene's interface, built asleep: it wakes with the director, so its registrations land on this
  // director's bus.
  engine::Handle<InGameUI> GameUI;

  GameSceneDirector();
  ~GameSceneDirector() override;

  // The current director's user has enough coins for a draw.
  static bool IsEnableGacha();

  UserData& User() { return *_user; }
  void SetUser(std::unique_ptr<UserData> user);
  Player* CurrentPlayer() const { return _player.get(); }
  LevelController* Level() const { return _level.get(); }
  int MaxFloorOnThisGame() const { return _maxFloorOnThisGame.Value(); }
  int ResurrectionCount() const { return _resurrectionCount; }
  eCharacterType SelectedCharacter() const { return _selectedCharacter; }
  int RecentStageClearReward() const { return _recentStageClearReward; }
  // Empty once the background is gone.
  const std::vector<engine::SpriteRenderer*>& BgChildRenderers() const;

  void Awake() override;
  void Start() override;
  void OnInput(eInputType inputType) override;
  void OnApplicationPause(bool paused) override;

  void LoadCharacter(eCharacterType type, float y);
  void SetBackground(eMapTheme theme);
  void AdjustBgObjectPosition();
  static int BgObjectComparer(const engine::SpriteRenderer* a, const engine::SpriteRenderer* b);
  void ReadyToHandleUserData();

  // --- Bus handlers ---
  void OnPlayerLanding(int32_t notiID, const NotiParams& parameters);
  void OnItemLooted(int32_t notiID, const NotiParams& parameters);
  void OnAcquiredCoinBySkill(int32_t notiID, const NotiParams& parameters);
  void OnGameOver(int32_t notiID, const NotiParams& parameters);
  void OnNeedsToObjectPooling(int32_t notiID, const NotiParams& parameters);
  void OnRequestedResurrection(int32_t notiID, const NotiParams& parameters);
  void OnCowboyShot(int32_t notiID, const NotiParams& parameters);
  void OnNotifyingMessage(int32_t notiID, const NotiParams& parameters);
  void OnStageClear(int32_t notiID, const NotiParams& parameters);
  void ComposeStageClearMessage(std::string& message) const;
  // The course's closing message gets its glyphs and its label's room before play, not on the clear.
  void PrepareStageClearMessage();

  // --- The first-run lesson ---
  void PlayTutorial();
  // The next step, or the end of the lesson after the last one.
  void ProgressNextTutorialStep();
  SideAttackerSpot* CreateSideAttackerSpotForTutorial();
  // The current step's code; 0 before the lesson starts.
  int TutorialStepCode() const { return _tutorialFSM.CurrentStateID(); }
  FSMSystem<GameSceneDirector>& TutorialFSM() { return _tutorialFSM; }

  // --- Payouts ---
  void ProcessRewardCoin();
  void ShowStageClearReward();
  // Counts the game-over screen's gift label down from `remaining` (a file-time span; whole days drop).
  void ElapseTimeToNextReward(int64_t remaining);

  // --- The interface ---
  // Wakes the interface and hands it the director's hooks; at creation, before the coin effects look
  // for their anchors in it.
  void ConnectGameUI();
  // A popup or page in front of the ready screen takes the touch instead of the tower.
  bool IsInterfaceBlockingStart() const;

 protected:
  // Whether the character in play is dead; false while there is none.
  virtual bool IsPlayerDead() const;

  eGameState _gameState = eGameState::Loaded;
  eGameMode _gameMode = eGameMode::To100F;
  engine::Handle<engine::GameObject> _playerObject;

 private:
  static GameSceneDirector& Require();
  void StartRun();
  void OnGameOverState(int32_t notiID, const NotiParams& parameters);
  void OnRewardAdsRequested(int32_t notiID, const NotiParams& parameters);
  bool _paused = false;

  engine::Handle<Player> _player;
  std::unique_ptr<LevelController> _level;
  std::unique_ptr<UserData> _user;
  SecretInt _maxFloorOnThisGame{1};
  // BgObject's own tiles, so read only while BgObject is alive.
  std::vector<engine::SpriteRenderer*> _bgChildRenderers;
  float _thresholdHeightToAdjustBg = 0;
  float _bgTripleHeight = 0;
  int _resurrectionCount = 0;
  bool _reservedGameStart = false;
  eCharacterType _selectedCharacter = eCharacterType::Pelko;
  int _recentStageClearReward = 0;
  bool _toggledGameOver = false;
  // Objects reported for pooling and not yet returned: a second report of the same use is dropped.
  std::vector<engine::Handle<engine::GameObject>> _pendingPooling;
  FSMSystem<GameSceneDirector> _tutorialFSM;
  DelegationWorker::CancelCallback _tutorialFsmUpdateCanceller;
  CoinAnchors _coinAnchors;
  Subscriptions _subscriptions{*this};
};
