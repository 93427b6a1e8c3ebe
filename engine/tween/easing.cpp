/*
 * Computes the easing curves as plain functions of progress, with no state. Evaluate pins both
 * ends first, then picks the formula for the curve.
 */
#include "engine/tween/easing.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas with the same steepness, each reaching 1 where it meets the next. As n is d
// squared, the first gets there at t = 1/d, about 0.36; the second dips to 0.75 at 1.5/d.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.f / d) return n * t * t;
  if (t < 2.f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // Besides clamping, this makes the ends exact: the OutElastic formula alone would give about
  // 1.0005 at t = 1.
  if (t <= 0.f) return 0.f;
  if (t >= 1.f) return 1.f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.f - t);
    case Ease::InOutQuad:
      // Both halves give 0.5 at t = 0.5, so the curve has no jump there.
      return t < 0.5f ? 2.f * t * t : -1.f + (4.f - 2.f * t) * t;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutElastic: {
      constexpr float c = 2.f * kPi / 3.f;
      return std::pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c) + 1.f;
    }
    case Ease::InOutElastic: {
      constexpr float c = 2.f * kPi / 4.5f;
      if (t < 0.5f) return -(std::pow(2.f, 20.f * t - 10.f) * std::sin((20.f * t - 11.125f) * c)) / 2.f;
      return std::pow(2.f, -20.f * t + 10.f) * std::sin((20.f * t - 11.125f) * c) / 2.f + 1.f;
    }
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBack: {
      constexpr float s = 1.70158f * 1.525f;
      if (t < 0.5f) {
        float u = 2.f * t;
        return u * u * ((s + 1.f) * u - s) / 2.f;
      }
      float u = 2.f * t - 2.f;
      return (u * u * ((s + 1.f) * u + s) + 2.f) / 2.f;
    }
    case Ease::OutBack: {
      constexpr float s = 1.70158f;
      const float u = t - 1.f;
      // Peaks at about 1.1 near t = 0.58, then settles back to 1.
      return 1.f + (s + 1.f) * u * u * u + s * u * u;
    }
  }
  return t;
}

}  // namespace engine
