#pragma once
// The pointing finger of the first-run lesson. It lives in the template "Prefabs/GuideFinger": a screen
// overlay whose holder the lesson moves, with the finger and its hint animations under the holder.
//
// The holder is placed in canvas units of the 720 x 1280 portrait reference, measured from the middle of
// the bottom edge of the screen, y up, and its position is where the fingertip rests. A world unit is
// 100 canvas units across the width, and the camera rests 3.2 units above a standing character, so a
// character standing on its floor has its feet about 322 units up the screen and the floor above it at
// 488: the finger points at the floor a tap jumps through.
#include <cstdint>

#include "services/bus/noti_center.h"
#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
}  // namespace engine

class GuideFinger : public engine::Behaviour {
 public:
  enum class eGuideType : int32_t { Touch = 0, HoldingTouch = 1, SwipeToSide = 2, SwipeToDown = 3 };

  static constexpr const char* PrefabPath = "Prefabs/GuideFinger";

  // The finger on screen, made from the template when there is none.
  static GuideFinger* Show();
  // Takes the finger off the screen, if there is one.
  static void Hide();
  // The finger currently shown, or null.
  static GuideFinger* Current() { return s_guideFinger; }

  void Guide(eGuideType type);
  // Moves the holder: the fingertip rests there (canvas units from the bottom middle of the screen).
  void SetHolderPosition(engine::Vec2 position);
  void SetHolderHeight(float y);
  engine::Vec2 HolderPosition() const;
  // Keeps the fingertip on a point of the world, `offset` from the target's position, as the target and
  // the camera move; placing the holder by hand ends it.
  void PointAt(engine::GameObject& target, engine::Camera& camera, engine::Vec3 offset);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnGuideFinger(int32_t notiID, const NotiParams& parameters);
  // Removes the whole template instance, holder and overlay with it.
  void DestroyInstance();

  static GuideFinger* s_guideFinger;

  engine::Handle<engine::Animator> _animator;
  engine::Handle<engine::GameObject> _target;
  engine::Handle<engine::Camera> _camera;
  engine::Vec3 _targetOffset{};
  Subscriptions _canceller{*this};
  bool _firstAnimation = true;
};
