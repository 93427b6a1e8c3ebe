#pragma once
// One coin flying from where it was won to the coin counter of the interface, one trail per coin.
#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "world/run/coin_anchors.h"

class CoinTrail : public engine::Behaviour {
 public:

  static constexpr float CurvePowerMin = 0.5f;
  static constexpr float CurvePowerMax = 1.5f;

  // Without all four of the camera, the trail root, the canvas and the counter no trail flies.
  static void Create(engine::GameObject* instaniatedObject, engine::Vec3 startPosition, const CoinAnchors& anchors);
  void Do(engine::RectTransform& canvas, engine::RectTransform& counter, engine::Camera& worldCamera);
};
