#pragma once
// The root of an interface: a 720 x 1280 reference canvas scaled to the screen. By default the whole
// reference area fits on screen (the smaller of the width and height ratios), so nothing laid out on it
// is cut off on a taller or wider display; the canvas rectangle then grows along the other axis.
// Canvases draw over the world in ascending sorting order.
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas : public Component {
 public:
  enum class ScaleMode { Expand, MatchWidthOrHeight };
  Vec2 referenceResolution{720, 1280};
  ScaleMode scaleMode = ScaleMode::Expand;
  // With MatchWidthOrHeight: 0 follows the width, 1 the height, between blends them.
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // Output pixels per canvas unit, as the interface is drawn: more than scaleFactor() where the output
  // has more pixels than the screen.
  float unitsToOutput() const { return scaleFactor() * OutputPerScreenPixel(); }
  // Output pixels per screen pixel across (1 without an output).
  static float OutputPerScreenPixel();
  // The canvas rectangle in canvas units, centred on its origin.
  Rect rect() const;
  // Canvas units -> screen pixels (y up).
  Affine2 toScreen() const;
  Vec2 ScreenToCanvas(Vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;
  uint32_t registrationOrder() const { return registration_; }

 private:
  friend class UiSystem;
  uint32_t registration_ = 0;
};

// Fades and blocks a whole subtree: alpha multiplies every graphic below, interactable = false turns its
// buttons off, blocksRaycasts = false lets presses through to what lies behind.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
