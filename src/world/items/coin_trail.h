#pragma once
// One coin flying from where it was won to the coin counter of the interface, one trail per coin.
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

class CoinTrail : public engine::Behaviour {
 public:
  // Set by the play scene when it builds its interface; until all four are set no trail flies.
  static engine::Camera* WorldCamera;
  static engine::Transform* RootTransform;
  static engine::RectTransform* CanvasTransform;
  static engine::RectTransform* TargetUITransform;
  // Clears the four, so a scene that goes away leaves nothing pointing into it.
  static void ResetStatics();

  static constexpr float CurvePowerMin = 0.5f;
  static constexpr float CurvePowerMax = 1.5f;

  static void Create(engine::GameObject* instaniatedObject, engine::Vec3 startPosition);
  void Do();
};
