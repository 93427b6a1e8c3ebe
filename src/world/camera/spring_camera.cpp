#include "world/camera/spring_camera.h"

#include <algorithm>
#include <cmath>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"

namespace {
// The viewport point is taken this far in front of the camera.
constexpr float kViewportDepth = 2.0f;
// How long the nudge rises, and how long each of its returns runs.
constexpr float kNudgeSeconds = 0.125f;

// One step of critically damped smoothing towards `target` with unlimited speed; `velocity` carries
// the spring's state from step to step.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Never past the goal: a spring that would overshoot stops on it.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
  }
  return output;
}
}  // namespace

void SpringCamera::Awake() {
  _camera = GetComponent<engine::Camera>();
  _cameraY = DefalutCameraY;
  _cameraYOffsetYLimit = CameraLimitY - DefalutCameraY;
  _following = false;
  for (int32_t code : {Notifications::StandByGame, Notifications::GameStart, Notifications::TutorialStart,
                       Notifications::PlayerKilledBySideAttacker, Notifications::PlayerKilledByPoison,
                       Notifications::GetOnAirballoon})
    _subscriptions.Add<&SpringCamera::OnNotification>(code, this);
  _subscriptions.Add<&SpringCamera::OnReadyToPlayer>(Notifications::ReadyToPlayer, this);
  _subscriptions.Add<&SpringCamera::OnPlayerJump>(Notifications::PlayerJump, this);
}

void SpringCamera::SetFollowing(bool following) { _following = following; }

void SpringCamera::Update() {
  if (!_following || !_camera) return;
  engine::GameObject* target = _target.get();
  if (!target) return;
  const float dt = engine::Time::deltaTime();

  _cameraY = DefalutCameraY + _cameraYOffsetY;
  if (_cameraY >= CameraLimitY) {
    _cameraY = CameraLimitY;
    _cameraYOffsetY = _cameraYOffsetYLimit;
  }

  const engine::Vec3 cameraPosition = transform().position();
  const engine::Vec3 w = _camera->ViewportToWorldPoint({0, _cameraY, kViewportDepth});
  // A body is drawn between its last two physics steps; following where it is drawn, not where the last
  // step left it, keeps a climbing character still on screen at a frame rate the step does not divide.
  engine::Vec3 targetPosition = target->transform().position();
  if (const auto* body = target->GetComponent<engine::Rigidbody2D>()) {
    const engine::Vec2 drawn = body->interpolatedPosition();
    targetPosition = {drawn.x, drawn.y, targetPosition.z};
  }
  const engine::Vec3 desired = cameraPosition + (targetPosition - w);

  // x stays on the world's centre line: the tower never scrolls sideways.
  engine::Vec3 next{_positionWithoutX.x, cameraPosition.y, cameraPosition.z};
  next.x = SmoothDamp(next.x, 0, _velocity.x, Damp, dt);
  next.y = SmoothDamp(next.y, desired.y, _velocity.y, Damp, dt);
  next.z = SmoothDamp(next.z, desired.z, _velocity.z, Damp, dt);
  _positionWithoutX = {0, next.y, next.z};
  transform().SetPosition(next);

  _cameraYOffsetY = std::max(0.f, _cameraYOffsetY - dt * CameraMoveDownSpeed);
}

void SpringCamera::OnNotification(int32_t notiID, const NotiParams&) {
  switch (notiID) {
    case Notifications::GameStart:
    case Notifications::TutorialStart: SetFollowing(true); break;
    default: SetFollowing(false); break;
  }
}

void SpringCamera::OnReadyToPlayer(int32_t, const NotiParams& parameters) {
  if (parameters.empty()) return;
  _target = parameters[0].AsObject();
  SetFollowing(true);
}

void SpringCamera::OnPlayerJump(int32_t, const NotiParams& parameters) {
  if (parameters.empty() || parameters[0].AsFloat() < 0) return;
  // A short rise; every frame of it starts a return of its own, so the way back is quicker than the way up.
  engine::Handle<SpringCamera> self = handle<SpringCamera>();
  DelegationWorker::CreateJobOnUpdate(kNudgeSeconds, [self] {
    SpringCamera* camera = self.get();
    if (!camera) return;
    camera->_cameraYOffsetY += camera->PlayerJumpOffsetY * engine::Time::fixedDeltaTime();
    DelegationWorker::CreateJobOnUpdate(kNudgeSeconds, [self] {
      if (SpringCamera* c = self.get())
        c->_cameraYOffsetY -= c->PlayerJumpOffsetY * engine::Time::fixedDeltaTime();
    });
  });
}
