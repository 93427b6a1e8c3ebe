/*
 * Shows a rising coin count over a spot in the world, then fades it and sends it back for pooling.
 * Create places the object under the interface root and finishes with Show, which takes the
 * resulting position as the start of its rise. Show starts the motion and leaves two delayed jobs,
 * one for FadeOut and one for the pooling request. Their times depend on each other, because the
 * request has to follow the end of the fade.
 */
#include "world/items/acquired_coin_popup.h"

#include <string>
#include <vector>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "foundation/objectfx/engine_extension.h"
#include "services/scene/scene_services.h"

void AcquiredCoinPopup::Create(engine::GameObject* instaniatedObject, engine::Vec3 position, int coinCount,
                               const CoinAnchors& anchors) {
  if (!instaniatedObject) return;
  engine::GameObject* root = anchors.popupRoot.get();
  engine::Camera* camera = anchors.worldCamera.get();
  if (!root || !camera) {
    engine::Log::Warning("[AcquiredCoinPopup]no interface to show the coins on - " + std::to_string(coinCount));
    return;
  }
  instaniatedObject->transform().SetParent(&root->transform(), false);
  instaniatedObject->transform().SetLocalPosition({0, 0, 0});
  if (auto* rect = instaniatedObject->GetComponent<engine::RectTransform>()) {
    // The spot is in world space and the popup in the interface, so it goes through the camera to
    // screen points first.
    engine::Vec3 screen = camera->WorldToScreenPoint(position);
    rect->SetScreenPosition({screen.x, screen.y});
  }
  // An object used before already carries the component, so it is added only when missing.
  AcquiredCoinPopup* popup = instaniatedObject->GetComponent<AcquiredCoinPopup>();
  if (!popup) popup = instaniatedObject->AddComponent<AcquiredCoinPopup>();
  popup->Show(coinCount);
}

void AcquiredCoinPopup::Awake() {
  // Found once where the popup is made, so the storage the shows find them into is already there.
  gameObject().GetComponentsInChildren<engine::Graphic>(_graphics, true);
}

void AcquiredCoinPopup::Show(int count) {
  engine::GameObject* self = &gameObject();
  if (auto* label = self->GetComponentInChildren<engine::Text>(true)) {
    // Every count's glyphs at the first show, so later counts render none.
    if (!_prewarmed) label->PrewarmGlyphs("+0123456789");
    _prewarmed = true;
    label->SetText("+" + std::to_string(count));
  }
  _graphics.clear();
  self->GetComponentsInChildren<engine::Graphic>(_graphics, true);
  // The last use left the graphics faded to 0, so they are made opaque before showing again.
  for (engine::Graphic* g : _graphics) Oakhollow::EngineExtension::SetAlpha(g, 1);

  if (auto* rect = self->GetComponent<engine::RectTransform>()) {
    engine::Vec2 start = rect->anchoredPosition();
    engine::Handle<engine::RectTransform> target = rect->handle<engine::RectTransform>();
    // The rise counts from where the popup was placed: from 40 it goes up to 115 in one second.
    engine::Tweens().Value(self, start.y, start.y + 75.f, 1.f, [target, start](float y) {
      if (engine::RectTransform* r = target.get()) r->SetAnchoredPosition({start.x, y});
    });
  }
  Oakhollow::EngineExtension::ScaleToOneWithEaseBackTween(self, 0.25f);

  engine::Handle<engine::GameObject> handle = self->handle();
  DelegationWorker::CreateReservedJob(0.75f, [popup = this->handle<AcquiredCoinPopup>()] {
    if (AcquiredCoinPopup* p = popup.get()) p->FadeOut();
  });
  // The fade starts at 0.75 seconds and takes 0.25, so it ends at 1.0, a tenth of a second before
  // this request.
  DelegationWorker::CreateReservedJob(1.1f, [handle] {
    if (engine::GameObject* o = handle.get(); o && SceneServices::TryCurrent())
      SceneServices::Notification().Send(Notifications::NeedsToObjectPooling, {o});
  });
}

void AcquiredCoinPopup::FadeOut() {
  for (engine::Graphic* g : _graphics) Oakhollow::EngineExtension::FadeOutAlpha(g, 0.25f, 0);
}
