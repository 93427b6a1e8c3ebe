#pragma once
// The world camera of the play scene: it follows the character up and down on a damped spring, holding
// it at a quarter of the screen height, and gives a small upward nudge on each jump. It never moves
// sideways and stands still on the ready screen, after a death and once the character boards the balloon.
#include <cstdint>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class SpringCamera : public engine::Behaviour {
 public:
  float DefalutCameraY = 0.25f;
  float CameraMoveDownSpeed = 0.1f;
  float PlayerJumpOffsetY = 0.2f;
  float CameraLimitY = 0.55f;
  float Damp = 0.1f;

  bool Following() const { return _following; }
  float CameraY() const { return _cameraY; }
  float CameraYOffsetY() const { return _cameraYOffsetY; }
  engine::GameObject* Target() const { return _target.get(); }

  void Awake() override;
  void Update() override;

  void OnNotification(int32_t notiID, const NotiParams& parameters);
  void OnReadyToPlayer(int32_t notiID, const NotiParams& parameters);
  void OnPlayerJump(int32_t notiID, const NotiParams& parameters);

 private:
  void SetFollowing(bool following);

  engine::Camera* _camera = nullptr;
  engine::Vec3 _velocity{};
  engine::Vec3 _positionWithoutX{};
  float _cameraY = 0.25f;
  float _cameraYOffsetY = 0;
  engine::Handle<engine::GameObject> _target;
  float _cameraYOffsetYLimit = 0.3f;
  bool _following = false;
  Subscriptions _subscriptions{*this};
};
