#pragma once
// The easing curves tweens use. Each maps progress 0..1 to an eased fraction (0 at 0, 1 at 1); the
// elastic and back curves leave 0..1 on the way.

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InQuart,
  OutElastic,
  InOutElastic,
  OutBounce,
  InOutBack,
  // Overshoots the end only: from nothing it never winds up through a negative size.
  OutBack,
};

float Evaluate(Ease ease, float t);

}  // namespace engine
