#pragma once
// The "+N" label that rises over the character when it gains coins: a pooled interface object placed over
// the world point, popped in, faded out and handed back to its pool.
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "world/run/coin_anchors.h"

namespace engine {
class Graphic;
}  // namespace engine

class AcquiredCoinPopup : public engine::Behaviour {
 public:
  // Without the interface's popup layer and the world camera no label shows.
  static void Create(engine::GameObject* instaniatedObject, engine::Vec3 position, int coinCount,
                     const CoinAnchors& anchors);
  void Show(int count);
  void Awake() override;

 private:
  void FadeOut();

  // The label and its backing, found again on every show into the same storage: a pooled popup's shows
  // after its first allocate nothing.
  std::vector<engine::Graphic*> _graphics;
  bool _prewarmed = false;
};
