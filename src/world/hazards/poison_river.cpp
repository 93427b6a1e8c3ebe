#include "world/hazards/poison_river.h"

#include <cmath>

#include "world/game_layers.h"
#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/io/log.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "data/gamedata/game_data.h"
#include "world/hazards/hazard_contact.h"
#include "world/player/player.h"
#include "world/run/play_run.h"
#include "services/scene/scene_services.h"

namespace {

Player* PlayerOfSlot0(const NotiParams& parameters) {
  if (parameters.empty() || parameters[0].kind() != NotiParam::Kind::Object) return nullptr;
  engine::GameObject* object = parameters[0].AsObject().get();
  return object ? object->GetComponent<Player>() : nullptr;
}

}  // namespace

void PoisonRiver::Awake() {
  _upVelocity = Velocity;
  _subscriptions.Add<&PoisonRiver::OnReadyToPlayer>(Notifications::ReadyToPlayer, this);
  for (int32_t code : {Notifications::GameStart, Notifications::TutorialFinished,
                       Notifications::PlayerKilledBySideAttacker, Notifications::PlayerKilledByPoison,
                       Notifications::Resurrected, Notifications::GameOver, Notifications::ArrivedStageEnd})
    _subscriptions.Add<&PoisonRiver::OnGameStateChanged>(code, this);
}

void PoisonRiver::Start() {
  // The course ends at a balloon above its last floor; the river stops a floor below that one. Read
  // before the first frame rather than at creation, so the play-scene director has chosen the run's mode
  // whichever of the two was made first.
  if (PlayRun* run = PlayRun::Current(); run && run->GameMode() == eGameMode::To100F)
    _limitToUpsending = run->GetFloorHeight(GameData::Level::FloorsToClear - 2);
}

void PoisonRiver::OnReadyToPlayer(int32_t /*notiID*/, const NotiParams& parameters) {
  if (Player* player = PlayerOfSlot0(parameters)) _player = player->handle<Player>();
}

void PoisonRiver::OnGameStateChanged(int32_t notiID, const NotiParams& parameters) {
  switch (notiID) {
    case Notifications::GameStart:
    case Notifications::TutorialFinished:
      _playingGame = true;
      break;
    case Notifications::Resurrected: {
      // The new body gets a head start before the river moves again.
      engine::Handle<PoisonRiver> self = handle<PoisonRiver>();
      engine::Handle<Player> revived;
      if (Player* player = PlayerOfSlot0(parameters)) revived = player->handle<Player>();
      DelegationWorker::CreateReservedJob(2.f, [self, revived] {
        PoisonRiver* river = self.get();
        if (!river) return;
        river->_player = revived;
        river->_playingGame = true;
      });
      break;
    }
    default:  // a death, the game over or the stage end
      _playingGame = false;
      break;
  }
}

void PoisonRiver::Update() {
  if (!MoveUpOnStart || !_playingGame) return;
  engine::Vec3 position = transform().position();
  if (position.y > _limitToUpsending) return;

  if (Player* player = _player.get()) {
    const float distance = std::fabs(position.y - player->transform().position().y);
    if (distance > static_cast<float>(SpeedUpOnPlayerHeightInterval)) {
      if (DevLog && _upVelocity != MaxVelocity) engine::Log::Info("[PoisonRiver]FAST");
      _upVelocity = MaxVelocity;
    } else {
      if (DevLog && _upVelocity != Velocity) engine::Log::Info("[PoisonRiver]SLOW");
      _upVelocity = Velocity;
    }
  }
  position.y += engine::Time::deltaTime() * _upVelocity;
  transform().SetPosition(position);
}

void PoisonRiver::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& object = other.gameObject();
  if (object.layer() != GameLayers::Player) {
    SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {&object});
    return;
  }
  Player* player = object.GetComponent<Player>();
  // A body that is already dead (a corpse sinking in, the old body after a revival) must not end the run
  // a second time.
  if (player && player->IsDead() && player->StateCode() != StateCodes::Player::Resurrection) return;
  if (player) player->DisableRessurction();
  SceneServices::Notification().Send(Notifications::PlayerKilledByPoison, {&gameObject()});
  _playingGame = false;
}
