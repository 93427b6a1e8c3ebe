#pragma once
// The "+N" label that rises over the character when it gains coins: a pooled interface object placed over
// the world point, popped in, faded out and handed back to its pool.
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class AcquiredCoinPopup : public engine::Behaviour {
 public:
  // Set by the play scene when it builds its interface; without them no label shows.
  static engine::Transform* RootTransform;
  static engine::Camera* TargetCamera;
  static void ResetStatics();

  static void Create(engine::GameObject* instaniatedObject, engine::Vec3 position, int coinCount);
  void Show(int count);
};
