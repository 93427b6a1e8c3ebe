// The play-scene director's side of the first-run lesson: it owns the lesson's state machine, runs it
// every frame, and turns its end into the start of the run.
#include <memory>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "world/hazards/side_attacker_spot.h"
#include "world/levelgen/level_controller.h"
#include "world/player/player.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/tutorial/tutorial_states.h"

namespace {

constexpr float kStartLabelSeconds = 3.f;
constexpr float kSpotAboveCharacter = 0.9f;

}  // namespace

void GameSceneDirector::PlayTutorial() {
  engine::Handle<Player> player = _player;
  auto down = std::make_unique<DownTutorial>();
  down->LinkedPlayer = player;
  auto side = std::make_unique<SideMoveTutorial>();
  side->LinkedPlayer = player;
  auto drop = std::make_unique<DownJumpTutorial>();
  drop->LinkedPlayer = player;
  _tutorialFSM.AddState(StateCodes::Tutorial::Jump, std::make_unique<JumpTutorial>());
  _tutorialFSM.AddState(StateCodes::Tutorial::Down, std::move(down));
  _tutorialFSM.AddState(StateCodes::Tutorial::ReadyToSideMove, std::make_unique<ReadyToSideMoveTutorial>());
  _tutorialFSM.AddState(StateCodes::Tutorial::SideMove, std::move(side));
  _tutorialFSM.AddState(StateCodes::Tutorial::DownJump, std::move(drop));
  _tutorialFSM.AddState(StateCodes::Tutorial::ReadyToGame, std::make_unique<ReadyToTutorialEnd>());
  _tutorialFSM.Initialize(this, StateCodes::Tutorial::Jump);

  if (_tutorialFsmUpdateCanceller) _tutorialFsmUpdateCanceller();
  engine::Handle<GameSceneDirector> self = handle<GameSceneDirector>();
  _tutorialFsmUpdateCanceller = DelegationWorker::CreateJobOnUpdate(DelegationWorker::Endless, [self] {
    if (GameSceneDirector* d = self.get()) d->_tutorialFSM.Update();
  });
}

void GameSceneDirector::ProgressNextTutorialStep() {
  const int code = _tutorialFSM.CurrentStateID();
  if (code >= StateCodes::Tutorial::Jump && code < StateCodes::Tutorial::ReadyToGame) {
    _tutorialFSM.ChangeState(code + 1, 0, 0);
    return;
  }
  if (code != StateCodes::Tutorial::ReadyToGame || _gameState != eGameState::Tutorial) return;

  if (_tutorialFsmUpdateCanceller) _tutorialFsmUpdateCanceller();
  _tutorialFsmUpdateCanceller = nullptr;
  _user->SetPlayedTutorial(true);
  _user->Save();
  _gameState = eGameState::PlayingGame;
  Notification().Send(Notifications::TutorialFinished);
  Notification().Send(Notifications::NotifyingMessageOnHUD, {true, String().Get("UI", "START_100F_MODE")});
  DelegationWorker::CreateReservedJob(kStartLabelSeconds, [] {
    if (SceneDirector::TryInstance()) Notification().Send(Notifications::NotifyingMessageOnHUD, {false});
  });
}

SideAttackerSpot* GameSceneDirector::CreateSideAttackerSpotForTutorial() {
  if (!_level) return nullptr;
  SideAttackerSpot* spot = _level->CreateManualedSideAttackSpot();
  if (!spot) return nullptr;
  spot->Velocity = DownTutorial::MissileVelocity;
  // The step begins as the character leaves 1F, so this is just above 2F: the missile flies where a
  // floor's own missiles do, over a crouching character and through a standing one.
  engine::Vec3 position = spot->transform().position();
  if (const engine::GameObject* player = _playerObject.get())
    position.y = player->transform().position().y + FloorInterval * kSpotAboveCharacter;
  spot->transform().SetPosition(position);
  return spot;
}
