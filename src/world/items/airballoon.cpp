/*
 * Runs the balloon in two phases that both tween its height, with _getPlayerOn as the one-way
 * switch between them. Awake reserves the idle bob, and the first contact with a Player replaces
 * it with the lift. Two delayed jobs carry the timing: one starts the bob, the other announces the
 * cleared stage.
 */
#include "world/items/airballoon.h"

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "world/player/player.h"
#include "services/scene/scene_services.h"

namespace {
// Lets the balloon settle where the level put it before it starts bobbing.
constexpr float kIdleDelay = 0.5f;
// Where the character hangs under the balloon: in the basket.
constexpr engine::Vec3 kBasketPosition{0, -0.9f, 0};
}  // namespace

void Airballoon::Awake() {
  _boxCollider = GetComponent<engine::BoxCollider2D>();
  // The job holds a handle, so a balloon destroyed during the delay is skipped.
  DelegationWorker::CreateReservedJob(kIdleDelay, [self = handle<Airballoon>()] {
    if (Airballoon* balloon = self.get()) balloon->PlayIdle();
  });
}

void Airballoon::PlayIdle() {
  // A character may board before the delayed job runs; a bob started then would compete with the
  // lift.
  if (_getPlayerOn) return;
  const float y = transform().position().y;
  _idleTweenID = engine::Tweens()
                     .MoveY(&gameObject(), y + IdleRise, IdleSeconds)
                     .SetEase(engine::Ease::OutQuad)
                     .SetLoopPingPong(0)
                     .id();
}

void Airballoon::OnTriggerEnter2D(engine::Collider2D& other) {
  if (_getPlayerOn) return;
  Player* player = other.gameObject().GetComponent<Player>();
  if (!player) return;
  _getPlayerOn = true;
  if (_boxCollider) _boxCollider->SetEnabled(false);
  player->transform().SetParent(&transform());
  player->transform().SetLocalPosition(kBasketPosition);
  player->GetOnAirballoon();
  // The bob must end before the lift starts, since both drive y; an id of 0 means no bob was
  // started.
  if (_idleTweenID != 0) engine::Tweens().Cancel(_idleTweenID);
  _idleTweenID = 0;
  engine::Tweens()
      .MoveY(&gameObject(), transform().position().y + LiftRise, LiftSeconds)
      .SetEase(engine::Ease::InQuart);
  // Reserved for the same 2.5 seconds as the lift, and it captures nothing from the balloon.
  DelegationWorker::CreateReservedJob(StageClearDelay, [] {
    if (SceneServices::TryCurrent()) SceneServices::Notification().Send(Notifications::StageClear);
  });
}
