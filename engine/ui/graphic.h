#pragma once
// Something an interface draws: images and texts. Graphics draw in hierarchy order (children over their
// parents, later siblings over earlier ones) and, with raycastTarget, catch presses.
#include "engine/math/vec.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Painter;

// Where a graphic is drawn this frame.
struct UiDrawContext {
  Rect rect;               // own rectangle, own local units
  Affine2 toOutput;        // own local units -> output pixels (y down)
  float unitsToOutput;     // output pixels per canvas unit, without the objects' own scales
  Color tint;              // button state and canvas group alpha
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  virtual void DrawUi(Painter& painter, const UiDrawContext& context) = 0;
};

Color Multiply(Color a, Color b);

}  // namespace engine
