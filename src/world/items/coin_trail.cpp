/*
 * Sends one pooled coin object along a curve to the interface's counter, then gives it back to the
 * pool. Create checks the anchors, prepares the object and calls Do, which starts the flight and
 * reserves the job that ends it.
 */
#include "world/items/coin_trail.h"

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/easing.h"
#include "data/gamedata/game_data.h"
#include "foundation/objectfx/engine_extension.h"
#include "services/scene/scene_services.h"

namespace {
constexpr const char* kPocketedSound = "Sounds/SFX/coin_pocketed";
// The trail is put away just after it arrives, so the arrival itself is seen.
constexpr float kAfterArrival = 0.01f;
}  // namespace

void CoinTrail::Create(engine::GameObject* instaniatedObject, engine::Vec3 startPosition, const CoinAnchors& anchors) {
  engine::Camera* camera = anchors.worldCamera.get();
  engine::GameObject* root = anchors.trailRoot.get();
  engine::RectTransform* canvas = anchors.canvas.get();
  engine::RectTransform* counter = anchors.counter.get();
  // Checked before the object is touched, so a refused trail keeps its parent and position.
  if (!instaniatedObject || !camera || !root || !canvas || !counter) return;
  instaniatedObject->transform().SetParent(&root->transform());
  // Set after the new parent, so the change of parent cannot shift the starting point.
  instaniatedObject->transform().SetPosition(startPosition);
  CoinTrail* trail = instaniatedObject->GetComponent<CoinTrail>();
  // Added once; a pooled object flown before already has the component.
  if (!trail) trail = instaniatedObject->AddComponent<CoinTrail>();
  trail->Do(*canvas, *counter, *camera);
}

void CoinTrail::Do(engine::RectTransform& canvas, engine::RectTransform& counter, engine::Camera& worldCamera) {
  // Read once so that flight and put-away share one duration: a flight of 0.8 s is put away at
  // 0.81 s.
  const float seconds = GameData::Property::FlyingCoinSeconds();
  Oakhollow::EngineExtension::FollowUiObjectWithDrawingCurve(&gameObject(), &canvas, &counter, &worldCamera,
                                                              CurvePowerMin, CurvePowerMax, seconds,
                                                              engine::Ease::InOutQuad);
  DelegationWorker::CreateReservedJob(seconds + kAfterArrival, [self = gameObject().handle()] {
    engine::GameObject* trail = self.get();
    // The object or the scene's services may be gone by the time the job runs.
    if (!trail || !SceneServices::TryCurrent()) return;
    trail->SetActive(false);
    SoundManager::Instance().PlayEffectSound(kPocketedSound);
    SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {trail});
  });
}
