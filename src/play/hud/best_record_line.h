#pragma once
// The dashed label across the tower at the height of the best floor so far; it rides with the tower.
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

class BestRecordLine : public engine::Behaviour {
 public:
  engine::Canvas* LinkedCanvas = nullptr;
  engine::Camera* LinkedWorldCamera = nullptr;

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
