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

engine::Camera* CoinTrail::WorldCamera = nullptr;
engine::Transform* CoinTrail::RootTransform = nullptr;
engine::RectTransform* CoinTrail::CanvasTransform = nullptr;
engine::RectTransform* CoinTrail::TargetUITransform = nullptr;

namespace {
constexpr const char* kPocketedSound = "Sounds/SFX/coin_pocketed";
// The trail is put away just after it arrives, so the arrival itself is seen.
constexpr float kAfterArrival = 0.01f;
}  // namespace

void CoinTrail::ResetStatics() {
  WorldCamera = nullptr;
  RootTransform = nullptr;
  CanvasTransform = nullptr;
  TargetUITransform = nullptr;
}

void CoinTrail::Create(engine::GameObject* instaniatedObject, engine::Vec3 startPosition) {
  if (!instaniatedObject || !WorldCamera || !RootTransform || !CanvasTransform || !TargetUITransform) return;
  instaniatedObject->transform().SetParent(RootTransform);
  instaniatedObject->transform().SetPosition(startPosition);
  CoinTrail* trail = instaniatedObject->GetComponent<CoinTrail>();
  if (!trail) trail = instaniatedObject->AddComponent<CoinTrail>();
  trail->Do();
}

void CoinTrail::Do() {
  const float seconds = GameData::Property::FlyingCoinSeconds();
  Oakhollow::EngineExtension::FollowUiObjectWithDrawingCurve(&gameObject(), CanvasTransform, TargetUITransform,
                                                              WorldCamera, CurvePowerMin, CurvePowerMax, seconds,
                                                              engine::Ease::InOutQuad);
  DelegationWorker::CreateReservedJob(seconds + kAfterArrival, [self = gameObject().handle()] {
    engine::GameObject* trail = self.get();
    if (!trail || !SceneServices::TryCurrent()) return;
    trail->SetActive(false);
    SoundManager::Instance().PlayEffectSound(kPocketedSound);
    SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {trail});
  });
}
