#pragma once
// The dashed label across the tower at the height of the best floor so far; it rides with the tower.
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class BestRecordLine : public engine::Behaviour {
 public:
  // Handles: both live on other objects of the scene, which may go first.
  engine::Handle<engine::Canvas> LinkedCanvas;
  engine::Handle<engine::Camera> LinkedWorldCamera;

  void Awake() override;
  void Update() override;
  void SetLineString(int bestRecordFloor);
  int BestRecordFloor() const { return _bestRecordFloor; }
  engine::Vec3 BestFloorPosition() const { return _bestFloorPosition; }

 private:
  void OnStandByGame(int32_t notiID, const NotiParams& parameters);
  void OnChangeLanguage(int32_t notiID, const NotiParams& parameters);

  engine::Vec3 _bestFloorPosition{0, 0, 0};
  int _bestRecordFloor = 0;
  Subscriptions _subscriptions{*this};
};
