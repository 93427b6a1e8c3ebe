/*
 * Moves, turns, activates and lists scene objects at once, and hands whatever takes time to the
 * tween manager, returning the tween's id. Both curved flights share one path: a tween runs a
 * value from 0 to 1, and its setter turns that value into a position through CurvePoint. The plain
 * flight fixes its end and side at launch, while the following flight works them out again at each
 * step. Setters hold handles, because an object can be gone by the time a later step runs.
 */
#include "foundation/objectfx/engine_extension.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <cmath>

#include "engine/app/application.h"
#include "engine/app/random.h"
#include "engine/io/number_text.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"

namespace Oakhollow {
namespace {

constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 3.14159265358979f / 180.f;

// (3, 4, 0) has length 5 and gives (0.6, 0.8, 0). A vector of length 1e-5 or less gives zero,
// which avoids a division by nothing.
engine::Vec3 Normalized(engine::Vec3 v) {
  float length = v.Length();
  return length > 1e-5f ? v / length : engine::Vec3::Zero();
}

// Positive degrees turn counter-clockwise: (1, 0) by 90 becomes (0, 1), and by -90 becomes (0,
// -1). Depth passes through unchanged.
engine::Vec3 RotateAboutZ(engine::Vec3 v, float degrees) {
  float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

engine::Vec3 ClampedLerp(engine::Vec3 a, engine::Vec3 b, float u) {
  return engine::Vec3::Lerp(a, b, std::clamp(u, 0.f, 1.f));
}

// The sideways bulge: zero at both ends, `power` in the middle.
engine::Vec3 CurvePoint(engine::Vec3 start, engine::Vec3 end, engine::Vec3 side, float power, float v) {
  // v = 0.25 gives sin 45°, about 0.71 of the power, and v = 0.5 gives all of it. Only the
  // straight part clamps v.
  return ClampedLerp(start, end, v) + side * (power * std::sin(v * 180.f * kDeg2Rad));
}

// The shortest text that reads back as the same float, written out in full rather than in exponent form
// for ordinary magnitudes.
void AppendFloat(std::string& out, float value) {
  char buffer[64];
  float magnitude = std::fabs(value);
  // Zero needs its own test, as it falls below the 1e-5 bound and would otherwise come out in
  // exponent form.
  bool plain = magnitude == 0 || (magnitude >= 1e-5f && magnitude < 1e15f) || !std::isfinite(value);
  auto result = engine::number_text::ToChars(buffer, buffer + sizeof buffer, value,
                              plain ? std::chars_format::fixed : std::chars_format::scientific);
  // The number ends at result.ptr with no terminator written, so the length comes from the
  // pointer.
  out.append(buffer, result.ptr);
}

}  // namespace

bool EngineExtension::IsMobileDevice() { return engine::Application::platform() == engine::Platform::Phone; }

void EngineExtension::SetPositionX(engine::GameObject* target, float x) {
  engine::Vec3 p = target->transform().position();
  p.x = x;
  target->transform().SetPosition(p);
}

void EngineExtension::SetPositionY(engine::GameObject* target, float y) {
  engine::Vec3 p = target->transform().position();
  p.y = y;
  target->transform().SetPosition(p);
}

void EngineExtension::SetPositionX(engine::RectTransform* target, float x) {
  target->SetAnchoredPosition({x, target->anchoredPosition().y});
}

void EngineExtension::SetPositionY(engine::RectTransform* target, float y) {
  target->SetAnchoredPosition({target->anchoredPosition().x, y});
}

void EngineExtension::SetPositionX(engine::BoxCollider2D* target, float x) {
  // Shifts the collider relative to its object; the object itself stays where it is.
  engine::Vec2 offset = target->offset();
  offset.x = x;
  target->SetOffset(offset);
}

engine::Vec3 EngineExtension::GetDirection(engine::GameObject* target, engine::GameObject* to) {
  return Normalized(to->transform().position() - target->transform().position());
}

// For a target straight to the right, d = (1, 0), acos(0) is 90 degrees and the turn is -90, which
// swings up round to the right.
engine::Vec3 EngineExtension::RotateToTargetInHorizontal2D(engine::GameObject* target, engine::GameObject* to) {
  engine::Vec3 d = GetDirection(target, to);
  // The dot product with up is d.y; clamp so rounding never takes acos out of its domain.
  float a = std::acos(std::clamp(d.y, -1.f, 1.f)) * kRad2Deg;
  // acos yields only 0 to 180 degrees and can't tell left from right, so the sign comes from x.
  // Straight above or below counts as left, giving 0 or 180.
  bool toTheRight = to->transform().position().x - target->transform().position().x > 0;
  target->transform().SetLocalRotation(engine::Quat::Euler(0, 0, toTheRight ? -a : a));
  return d;
}

void EngineExtension::SetChildActiveState(engine::GameObject* target, bool flag) {
  engine::Transform& t = target->transform();
  for (int i = 0; i < t.childCount(); ++i) SetChildActiveState(&t.GetChild(i)->gameObject(), flag);
  target->SetActive(flag);
}

// Walks from the object to its root, putting each parent in front: "/Coin", then "/Items/Coin",
// then "/Stage/Items/Coin".
std::string EngineExtension::GetHierarchyPath(engine::GameObject* target) {
  std::string path = "/" + target->name();
  for (engine::Transform* p = target->transform().parent(); p; p = p->parent())
    path = "/" + p->gameObject().name() + path;
  return path;
}

// Inactive objects are listed too, since nothing here tests the active state. The pointers are
// plain ones and own nothing.
std::vector<engine::GameObject*> EngineExtension::GetAllObjectsInScene(const engine::Scene& scene) {
  std::vector<engine::GameObject*> list;
  for (const auto& root : scene.roots()) PushChildObjectsToList(root.get(), list);
  return list;
}

void EngineExtension::PushChildObjectsToList(engine::GameObject* targetObject,
                                             std::vector<engine::GameObject*>& list) {
  // A parent goes in ahead of its children, and the list is added to, never cleared, which lets
  // one list gather several roots.
  list.push_back(targetObject);
  engine::Transform& t = targetObject->transform();
  for (int i = 0; i < t.childCount(); ++i) PushChildObjectsToList(&t.GetChild(i)->gameObject(), list);
}

int EngineExtension::ScaleToOneWithEaseBackTween(engine::GameObject* target, float time) {
  // Shrunk before the tween is made, so the object is already tiny while it waits for the first
  // step.
  target->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  // Out-back: an in-out back from nothing winds up through a negative size, which turns the element upside
  // down for its first frames (and costs the software renderer a scratch surface for each of them).
  return engine::Tweens().Scale(target, engine::Vec3::One(), time).SetEase(engine::Ease::OutBack).id();
}

std::string EngineExtension::ToStringWithoutCutting(engine::Vec2 vector) {
  std::string out = "(";
  AppendFloat(out, vector.x);
  out += ", ";
  AppendFloat(out, vector.y);
  return out + ")";
}

std::string EngineExtension::ToStringWithoutCutting(engine::Vec3 vector) {
  std::string out = "(";
  AppendFloat(out, vector.x);
  out += ", ";
  AppendFloat(out, vector.y);
  out += ", ";
  AppendFloat(out, vector.z);
  return out + ")";
}

bool EngineExtension::YesOrNo() { return engine::Random::Range(0, 2) == 1; }

// Turns a travel direction to its right (-90) or its left (90).
float EngineExtension::RandomSideAngle() { return engine::Random::Range(0, 2) == 0 ? -90.f : 90.f; }

int EngineExtension::MoveWithDrawingCurve(engine::GameObject* target, engine::Vec3 endPoint, float curvePowerMin,
                                          float curvePowerMax, float movingTime, engine::Ease easeType,
                                          float angleZOfSineCurve, engine::TweenFunction<void()> onComplete) {
  engine::Vec3 start = target->transform().position();
  // From (0, 0) to (10, 0) with an angle of 90, side is (0, 1), so a power of 3 passes through (5,
  // 3) halfway. If start and end coincide, side is zero and the object stays put.
  engine::Vec3 side = RotateAboutZ(Normalized(endPoint - start), angleZOfSineCurve);
  // Drawn once per flight; a new draw at each step would make the path jitter.
  float power = engine::Random::Range(curvePowerMin, curvePowerMax);
  engine::Handle<engine::GameObject> handle = target->handle();
  auto ref = engine::Tweens().Value(target, 0.f, 1.f, movingTime, [handle, start, endPoint, side, power](float v) {
    if (engine::GameObject* t = handle.get()) t->transform().SetPosition(CurvePoint(start, endPoint, side, power, v));
  });
  ref.SetEase(easeType);
  if (onComplete) ref.SetOnComplete(std::move(onComplete));
  return ref.id();
}

int EngineExtension::MoveWithDrawingCurveRandomAngle(engine::GameObject* target, engine::Vec3 endPoint,
                                                     float curvePowerMin, float curvePowerMax, float movingTime,
                                                     engine::Ease easeType, engine::TweenFunction<void()> onComplete) {
  return MoveWithDrawingCurve(target, endPoint, curvePowerMin, curvePowerMax, movingTime, easeType,
                              RandomSideAngle(), std::move(onComplete));
}

int EngineExtension::FollowUiObjectWithDrawingCurve(engine::GameObject* target, engine::RectTransform* uiCanvasRect,
                                                    engine::RectTransform* endPointRect, engine::Camera* worldCamera,
                                                    float curvePowerMin, float curvePowerMax, float movingTime,
                                                    engine::Ease easeType, engine::TweenFunction<void()> onComplete) {
  // In 2D the canvas only gives the plane, which is the flyer's own depth.
  (void)uiCanvasRect;
  // Chosen once, so the bulge keeps to one side even though its direction is worked out again at
  // each step.
  float angle = RandomSideAngle();
  engine::Vec3 start = target->transform().position();
  float power = engine::Random::Range(curvePowerMin, curvePowerMax);

  engine::Handle<engine::GameObject> flyer = target->handle();
  engine::Handle<engine::RectTransform> endRect = endPointRect->handle<engine::RectTransform>();
  engine::Handle<engine::Camera> camera = worldCamera->handle<engine::Camera>();
  // Should the element or camera go away mid-flight, the flight keeps to the last end point it saw; the
  // setter lives in its tween's slot for the whole flight, so it keeps that point itself.
  engine::Vec3 lastEnd = start;
  auto ref = engine::Tweens().Value(target, 0.f, 1.f, movingTime, [=](float v) mutable {
    engine::GameObject* t = flyer.get();
    if (!t) return;
    engine::RectTransform* rect = endRect.get();
    engine::Camera* cam = camera.get();
    if (rect && cam) {
      engine::Rect r;
      engine::Affine2 toScreen;
      // When the element can't be resolved, lastEnd keeps its earlier value and the flight carries
      // on.
      if (rect->Resolve(r, toScreen)) {
        engine::Vec2 screen = toScreen.Apply({0, 0});
        engine::Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        lastEnd = {world.x, world.y, start.z};
      }
    }
    engine::Vec3 end = lastEnd;
    // Aimed from the flyer's present position rather than from start, so the bulge turns as the
    // flyer and the end point move. At v = 1 the sine is practically zero, so the flight still
    // lands on the end point.
    engine::Vec3 side = RotateAboutZ(Normalized(end - t->transform().position()), angle);
    t->transform().SetPosition(CurvePoint(start, end, side, power, v));
  });
  ref.SetEase(easeType);
  if (onComplete) ref.SetOnComplete(std::move(onComplete));
  return ref.id();
}

}  // namespace Oakhollow
