/*
 * Moves the pocket across the screen in step with its hop animation and wakes or stops it from bus
 * messages. The animated child sends take-off and touch-down, the pocket picks out its own child's
 * messages and sets _jumping, and Update moves it only while it is started, airborne and the
 * character lives. OnEnable and OnDisable both clear that state, so a pooled pocket begins each
 * use asleep.
 */
#include "world/items/coin_pocket.h"

#include <cmath>

#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/app/random.h"
#include "engine/math/quat.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "services/scene/scene_services.h"

void CoinPocket::Awake() {
  ItemType = eItemType::CoinPocket;
  _subscriptions.Add<&CoinPocket::OnTestStart>(Notifications::TestStart, this);
  _subscriptions.Add<&CoinPocket::OnCoinPocketAnimation>(Notifications::CoinPocketJumped, this);
  _subscriptions.Add<&CoinPocket::OnCoinPocketAnimation>(Notifications::CoinPocketLanded, this);
  _subscriptions.Add<&CoinPocket::OnPlayerDead>(Notifications::GameOver, this);
  _subscriptions.Add<&CoinPocket::OnPlayerLanded>(Notifications::PlayerLandedOnFloor, this);
}

engine::GameObject* CoinPocket::AnimatedChild() const {
  auto* hop = gameObject().GetComponentInChildren<CoinPocketAniEvent>(true);
  return hop ? &hop->gameObject() : nullptr;
}

void CoinPocket::OnEnable() {
  _started = false;
  _jumping = false;
  _playerDead = false;
  engine::GameObject* child = AnimatedChild();
  // Kept to be compared with the sender of each hop message; without a hop child it stays null and
  // the pocket never moves.
  _childObjectID = child;
  _lookToRight = engine::Random::Range(0, 2) == 1;
  // The art faces left; turned about y it runs right, in from the left edge.
  if (child) child->transform().SetLocalRotation(_lookToRight ? engine::Quat::Euler({0, 180, 0}) : engine::Quat());
  engine::Vec3 p = transform().position();
  // Only x is chosen here; the level's CreateNextFloor keeps the x it finds and sets the height.
  p.x = _lookToRight ? -EdgeX : EdgeX;
  transform().SetPosition(p);
}

void CoinPocket::OnDisable() {
  _started = false;
  _jumping = false;
  _playerDead = false;
}

void CoinPocket::Update() {
  if (!_started || !_jumping || _playerDead) return;
  engine::Vec3 p = transform().position();
  // Speed is per second of airborne time: a frame of 0.02 s moves it 0.06 units, and the 10 units
  // between the edges take about 3.3 s of hopping.
  p.x += (_lookToRight ? RunSpeed : -RunSpeed) * engine::Time::deltaTime();
  // Only the far edge counts, so a pocket standing on its starting edge is not taken as gone.
  const bool escaped = _lookToRight ? p.x > EdgeX : p.x < -EdgeX;
  transform().SetPosition(p);
  if (escaped) {
    SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {&gameObject()});
    gameObject().SetActive(false);
  }
}

void CoinPocket::OnTestStart(int32_t, const NotiParams&) { _started = true; }

void CoinPocket::OnCoinPocketAnimation(int32_t notiID, const NotiParams& parameters) {
  // The bus carries the hops of every pocket, so a message from another one's child must not
  // change this one.
  if (parameters.empty() || _childObjectID == nullptr || parameters[0].AsObject().get() != _childObjectID) return;
  // Only two messages lead here, so anything but a take-off is a landing.
  _jumping = notiID == Notifications::CoinPocketJumped;
}

void CoinPocket::OnPlayerDead(int32_t, const NotiParams&) { _playerDead = true; }

void CoinPocket::OnPlayerLanded(int32_t, const NotiParams& parameters) {
  if (parameters.empty() || !isActiveAndEnabled()) return;
  // The first parameter is compared as a height, above or below alike: for a pocket at y 20,
  // landings from 8 to 32 wake it, both ends included.
  if (std::fabs(parameters[0].AsFloat() - transform().position().y) <= WakeDistance) _started = true;
}

void CoinPocketAniEvent::Awake() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  animator->SetEventHandler("OnJump", [this] { OnJump(); });
  animator->SetEventHandler("OnLand", [this] { OnLand(); });
}

void CoinPocketAniEvent::OnJump() {
  if (SceneServices::TryCurrent())
    SceneServices::Notification().Send(Notifications::CoinPocketJumped, {&gameObject()});
}

void CoinPocketAniEvent::OnLand() {
  if (SceneServices::TryCurrent())
    SceneServices::Notification().Send(Notifications::CoinPocketLanded, {&gameObject()});
}
