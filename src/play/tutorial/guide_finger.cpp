/*
 * Keeps one current finger in s_guideFinger and controls its hint and its place. Show returns that
 * finger or makes one, Guide fires the animator's triggers, and the holder, this object's parent,
 * is either placed by hand or moved by Update after a world target. Hints can also arrive over the
 * bus, through the subscription made in Awake.
 */
#include "play/tutorial/guide_finger.h"

#include "services/bus/notifications.h"
#include "engine/anim/animator.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "engine/ui/rect_transform.h"

GuideFinger* GuideFinger::s_guideFinger = nullptr;

GuideFinger* GuideFinger::Show() {
  if (s_guideFinger) return s_guideFinger;
  engine::GameObject* instance = engine::Prefabs::Instantiate(PrefabPath);
  if (!instance) return nullptr;
  s_guideFinger = instance->GetComponentInChildren<GuideFinger>();
  // Hide could not reach an instance without the component, so it is destroyed here and the caller
  // gets null.
  if (!s_guideFinger) {
    engine::Log::Warning(std::string("[GuideFinger]no GuideFinger in the template - ") + PrefabPath);
    engine::GameObject::Destroy(instance);
  }
  return s_guideFinger;
}

void GuideFinger::Hide() {
  if (!s_guideFinger) return;
  GuideFinger* finger = s_guideFinger;
  // Cleared before the destruction, so a Show right after this makes a new finger instead of
  // returning the one on its way out.
  s_guideFinger = nullptr;
  finger->DestroyInstance();
}

void GuideFinger::Awake() {
  if (auto* animator = gameObject().GetComponentInChildren<engine::Animator>(true))
    _animator = animator->handle<engine::Animator>();
  _canceller.Add<&GuideFinger::OnGuideFinger>(Notifications::GuideFinger, this);
}

void GuideFinger::OnDestroy() {
  // A finger that has already been replaced must not clear the pointer to its successor.
  if (s_guideFinger == this) s_guideFinger = nullptr;
}

void GuideFinger::DestroyInstance() {
  engine::Transform* top = &transform();
  while (top->parent()) top = top->parent();
  engine::GameObject::Destroy(&top->gameObject());
}

void GuideFinger::Guide(eGuideType type) {
  engine::Animator* animator = _animator.get();
  if (!animator) return;
  // Each hint starts from the resting pose; the first one is already there.
  switch (type) {
    case eGuideType::Touch:
      if (_firstAnimation)
        _firstAnimation = false;
      else
        animator->SetTrigger("wait");
      animator->SetTrigger("touch");
      break;
    case eGuideType::HoldingTouch:
      // The controller enters a hint only from "wait", so the resting trigger has to go first.
      animator->SetTrigger("wait");
      animator->SetTrigger("holdtouch");
      break;
    case eGuideType::SwipeToSide:
      animator->SetTrigger("wait");
      animator->SetTrigger("moveleft");
      break;
    case eGuideType::SwipeToDown:
      animator->SetTrigger("wait");
      animator->SetTrigger("movedown");
      break;
  }
}

void GuideFinger::SetHolderPosition(engine::Vec2 position) {
  // Without a target Update leaves the holder alone; otherwise the next frame would undo this
  // position.
  _target = {};
  engine::Transform* holder = transform().parent();
  if (!holder) return;
  if (auto* rect = holder->gameObject().GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(position);
}

void GuideFinger::SetHolderHeight(float y) { SetHolderPosition({HolderPosition().x, y}); }

engine::Vec2 GuideFinger::HolderPosition() const {
  const engine::Transform* holder = transform().parent();
  if (!holder) return {};
  const auto* rect = holder->gameObject().GetComponent<engine::RectTransform>();
  return rect ? rect->anchoredPosition() : engine::Vec2{};
}

void GuideFinger::PointAt(engine::GameObject& target, engine::Camera& camera, engine::Vec3 offset) {
  _target = target.handle();
  _camera = camera.handle<engine::Camera>();
  _targetOffset = offset;
  // Places the finger at once, so it does not wait at its old spot for the next Update.
  Update();
}

void GuideFinger::Update() {
  const engine::GameObject* target = _target.get();
  const engine::Camera* camera = _camera.get();
  engine::Transform* holder = transform().parent();
  // Once the target or the camera is gone, the holder stays where it last was.
  if (!target || !camera || !holder) return;
  auto* rect = holder->gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint(target->transform().position() + _targetOffset);
  rect->SetScreenPosition({screen.x, screen.y});
}

// The first parameter tells show from hide; the second, the hint, is read only when the first is
// true.
void GuideFinger::OnGuideFinger(int32_t, const NotiParams& parameters) {
  if (!parameters[0].AsBool()) {
    // Whichever finger hears it, the one on screen goes.
    Hide();
    return;
  }
  if (!s_guideFinger) {
    engine::Log::Warning("[GuideFinger]not found GuideFinger in current scene");
    return;
  }
  if (s_guideFinger == this) Guide(parameters[1].AsEnum<eGuideType>());
}
