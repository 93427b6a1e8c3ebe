#pragma once
// Interface layout in reference-canvas units (720 x 1280, y up). A rect transform places its object's
// rectangle in the parent's: anchors are fractions of the parent's rectangle, the pivot a fraction of its
// own, and the anchored position (kept in the object's Transform local position, so local-move tweens move
// interface elements) offsets the pivot from the anchor point. The Transform's local scale and z
// rotation apply about the pivot. An interface object without a rect transform fills its parent.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;
class GameObject;

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // The identity when singular (a zero scale): nothing can be hit then anyway.
  Affine2 Inverse() const;
  static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  static Affine2 Rotate(float degrees);
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent: anchors at its corners, no size difference, no offset.
  void Stretch();
  // Sets sizeDelta so that the rectangle is `size` big with the current anchors and parent.
  void SetSize(Vec2 size);

  // Own rectangle in own local units (the pivot at the origin) inside a parent rectangle.
  Rect LocalRect(const Rect& parentRect) const;
  // Own local units -> the parent's local units.
  Affine2 LocalToParent(const Rect& parentRect) const;

  // The canvas this belongs to (nearest ancestor with one), or nullptr.
  Canvas* canvas() const;
  // Own rectangle (own local units) and the map from own local units to screen pixels (y up).
  // False when not under a canvas.
  bool Resolve(Rect& rect, Affine2& toScreen) const;
  Rect rect() const;
  Vec2 size() const {
    Rect r = rect();
    return {r.width, r.height};
  }
  // Centre of the rectangle in screen pixels (origin bottom-left, y up).
  Vec2 ScreenCenter() const;
  // Where the pivot is on screen (pixels, y up), and moving it there by changing the anchored position:
  // how a label follows a point of the world (the camera's WorldToScreenPoint of it).
  Vec2 ScreenPosition() const;
  void SetScreenPosition(Vec2 screen);
  bool ContainsScreenPoint(Vec2 screen) const;
};

// The rectangle and map of any interface object (with or without a rect transform) under a canvas.
bool ResolveUiObject(const GameObject& object, Rect& rect, Affine2& toScreen);
// One step down the hierarchy: the child's rectangle and map from its parent's.
void ResolveUiChild(const GameObject& child, const Rect& parentRect, const Affine2& parentToScreen, Rect& rect,
                    Affine2& toScreen);

}  // namespace engine
