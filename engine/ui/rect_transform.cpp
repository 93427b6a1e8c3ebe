/*
 * Lays out interface objects by walking up to the nearest canvas and composing maps back down to
 * the object. ResolveUiObject does the climb and ResolveUiChild adds one level; the screen
 * queries, hit test and SetScreenPosition all rest on that pair. Nothing is cached, so each call
 * sees current transforms and costs one step per ancestor up to the canvas.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  // A map that flattens the plane, such as a zero scale, has no inverse; a default map is returned
  // instead of dividing by almost nothing.
  if (std::fabs(det) < 1e-12f) return {};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The translation is undone through the inverted axes, since the forward map adds it after them.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::Rotate(float degrees) {
  float r = degrees * 3.14159265358979f / 180.f;
  float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

Vec2 RectTransform::anchoredPosition() const { return transform().localPosition().xy(); }

void RectTransform::SetAnchoredPosition(Vec2 p) {
  Vec3 l = transform().localPosition();
  transform().SetLocalPosition({p.x, p.y, l.z});
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  SetAnchoredPosition({0, 0});
}

// Solves LocalRect for sizeDelta: with anchors 0 to 1 across a 720 wide parent, a width of 600
// stores -120. The result holds for the parent's present size; a stretched object still follows
// later changes.
void RectTransform::SetSize(Vec2 size) {
  Rect parent{0, 0, 0, 0};
  Affine2 unused;
  // Outside a canvas the parent rectangle stays zero, so sizeDelta becomes the size itself.
  if (Transform* p = transform().parent()) ResolveUiObject(p->gameObject(), parent, unused);
  sizeDelta = {size.x - (anchorMax.x - anchorMin.x) * parent.width, size.y - (anchorMax.y - anchorMin.y) * parent.height};
}

Rect RectTransform::LocalRect(const Rect& p) const {
  float w = (anchorMax.x - anchorMin.x) * p.width + sizeDelta.x;
  float h = (anchorMax.y - anchorMin.y) * p.height + sizeDelta.y;
  // Puts the pivot at the local origin, so rotation and scale turn about it: width 200 with pivot
  // 0.25 spans -50 to 150.
  return {-pivot.x * w, -pivot.y * h, w, h};
}

namespace {

// Translation, rotation (any axis, seen in the xy plane) and scale of a transform, as a plane map.
Affine2 LocalMap(const Transform& t, Vec2 origin) {
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  // Dropping z after rotating foreshortens tilted objects: 60 degrees about y halves the width,
  // 180 mirrors it.
  Vec3 x = q * Vec3(s.x, 0, 0);
  Vec3 y = q * Vec3(0, s.y, 0);
  return {x.x, x.y, y.x, y.y, origin.x, origin.y};
}

}  // namespace

Affine2 RectTransform::LocalToParent(const Rect& p) const {
  Vec2 boxMin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
  Vec2 boxMax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
  // The pivot picks its reference point inside the anchor box: x from -360 to 360 with pivot 0.5
  // gives 0, and an anchored x of 20 then puts the pivot at 20.
  Vec2 ref{boxMin.x + pivot.x * (boxMax.x - boxMin.x), boxMin.y + pivot.y * (boxMax.y - boxMin.y)};
  return LocalMap(transform(), ref + anchoredPosition());
}

void ResolveUiChild(const GameObject& child, const Rect& parentRect, const Affine2& parentToScreen, Rect& rect,
                    Affine2& toScreen) {
  if (auto* rt = child.GetComponent<RectTransform>()) {
    rect = rt->LocalRect(parentRect);
    toScreen = parentToScreen * rt->LocalToParent(parentRect);
  } else {
    // A plain object hands its parent's rectangle on unchanged, so anchored children below it
    // still have an area to lay out in.
    rect = parentRect;
    toScreen = parentToScreen * LocalMap(child.transform(), child.transform().localPosition().xy());
  }
}

bool ResolveUiObject(const GameObject& object, Rect& rect, Affine2& toScreen) {
  // A canvas ends the climb and its own transform is not applied, so a nested canvas is laid out
  // against the screen, not its parent.
  if (auto* canvas = object.GetComponent<Canvas>()) {
    rect = canvas->rect();
    toScreen = canvas->toScreen();
    return true;
  }
  Transform* parent = object.transform().parent();
  if (!parent) return false;
  Rect parentRect;
  Affine2 parentMap;
  // On failure neither output is written, which lets callers keep their preset values.
  if (!ResolveUiObject(parent->gameObject(), parentRect, parentMap)) return false;
  ResolveUiChild(object, parentRect, parentMap, rect, toScreen);
  return true;
}

Canvas* RectTransform::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
  return nullptr;
}

bool RectTransform::Resolve(Rect& rect, Affine2& toScreen) const { return ResolveUiObject(gameObject(), rect, toScreen); }

Rect RectTransform::rect() const {
  Rect r;
  Affine2 m;
  ResolveUiObject(gameObject(), r, m);
  return r;
}

Vec2 RectTransform::ScreenCenter() const {
  Rect r;
  Affine2 m;
  if (!ResolveUiObject(gameObject(), r, m)) return {};
  return m.Apply({r.x + r.width / 2, r.y + r.height / 2});
}

Vec2 RectTransform::ScreenPosition() const {
  Rect r;
  Affine2 m;
  if (!ResolveUiObject(gameObject(), r, m)) return {};
  return m.Apply({0, 0});
}

void RectTransform::SetScreenPosition(Vec2 screen) {
  Transform* parent = transform().parent();
  Rect parentRect;
  Affine2 parentMap;
  if (!parent || !ResolveUiObject(parent->gameObject(), parentRect, parentMap)) return;
  // The pivot's place in the parent for a zero anchored position, and where the screen point is there.
  Affine2 atZero = Affine2::Translate(-anchoredPosition()) * LocalToParent(parentRect);
  Vec2 wanted = parentMap.Inverse().Apply(screen);
  // With the pivot at (100, 0) for a zero anchored position and the wanted point at (130, 40), the
  // anchored position becomes (30, 40).
  SetAnchoredPosition(wanted - Vec2{atZero.tx, atZero.ty});
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Rect r;
  Affine2 m;
  if (!ResolveUiObject(gameObject(), r, m)) return false;
  // Testing in local units keeps the hit area exact for rotated and scaled objects.
  return r.Contains(m.Inverse().Apply(screen));
}

}  // namespace engine
