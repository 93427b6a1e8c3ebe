#pragma once
// Small helpers on engine objects shared by the whole game: single-coordinate moves, alpha and fades,
// facing a target, recursive activation, hierarchy paths, a pop-in scale, full-precision vector text,
// a fair coin, and two curved flights. Stateless; timed work runs on the deferred-job worker or tweens.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/vec.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_manager.h"

namespace engine {
class BoxCollider2D;
class Graphic;
class SpriteRenderer;
class Camera;
class GameObject;
class RectTransform;
class Scene;
}  // namespace engine

namespace Oakhollow {

class EngineExtension {
 public:
  static bool IsMobileDevice();

  static void SetPositionX(engine::GameObject* target, float x);
  static void SetPositionY(engine::GameObject* target, float y);
  // Interface elements: the anchored position's coordinate; the other one stays.
  static void SetPositionX(engine::RectTransform* target, float x);
  static void SetPositionY(engine::RectTransform* target, float y);
  static void SetPositionX(engine::BoxCollider2D* target, float x);

  // Red, green and blue stay as they are.
  static void SetAlpha(engine::SpriteRenderer* target, float alpha);
  static void SetAlpha(engine::Graphic* target, float alpha);
  // Straight fades on game time that end exactly at targetAlpha. A sprite fades from its current alpha;
  // an interface fade-in always starts from invisible.
  static void FadeInAlpha(engine::SpriteRenderer* target, float seconds, float targetAlpha);
  static void FadeInAlpha(engine::Graphic* target, float seconds, float targetAlpha);
  static void FadeOutAlpha(engine::SpriteRenderer* target, float seconds, float targetAlpha);
  static void FadeOutAlpha(engine::Graphic* target, float seconds, float targetAlpha);
  // Fades in and out by turns, one fade per period, for `seconds`; returns the canceller.
  static std::function<void()> Blink(engine::Graphic* target, float period, float seconds);

  // Unit vector from target to `to`; zero when they stand on the same point.
  static engine::Vec3 GetDirection(engine::GameObject* target, engine::GameObject* to);
  // Turns target about the depth axis so that its up direction points at `to`; returns the direction.
  static engine::Vec3 RotateToTargetInHorizontal2D(engine::GameObject* target, engine::GameObject* to);

  // Children first (depth-first, in sibling order), the target itself last.
  static void SetChildActiveState(engine::GameObject* target, bool flag);
  static std::string GetHierarchyPath(engine::GameObject* target);
  static std::vector<engine::GameObject*> GetAllObjectsInScene(const engine::Scene& scene);
  static void PushChildObjectsToList(engine::GameObject* targetObject, std::vector<engine::GameObject*>& list);

  // Pops the object in from almost nothing to its full size, with the easing's back-swing.
  static int ScaleToOneWithEaseBackTween(engine::GameObject* target, float time);

  static std::string ToStringWithoutCutting(engine::Vec2 vector);
  static std::string ToStringWithoutCutting(engine::Vec3 vector);

  static bool YesOrNo();

  // Flies target to endPoint along a sine-shaped bulge to one side of the straight line. Returns the
  // tween's id.
  static int MoveWithDrawingCurve(engine::GameObject* target, engine::Vec3 endPoint, float curvePowerMin,
                                  float curvePowerMax, float movingTime, engine::Ease easeType,
                                  float angleZOfSineCurve, engine::TweenFunction<void()> onComplete = {});
  static int MoveWithDrawingCurveRandomAngle(engine::GameObject* target, engine::Vec3 endPoint, float curvePowerMin,
                                             float curvePowerMax, float movingTime, engine::Ease easeType,
                                             engine::TweenFunction<void()> onComplete = {});
  // The same curve toward an interface element that may move during the flight (the coin trail to the
  // coin counter): the end point is the world point under the element's pivot, recomputed every step.
  static int FollowUiObjectWithDrawingCurve(engine::GameObject* target, engine::RectTransform* uiCanvasRect,
                                            engine::RectTransform* endPointRect, engine::Camera* worldCamera,
                                            float curvePowerMin, float curvePowerMax, float movingTime,
                                            engine::Ease easeType, engine::TweenFunction<void()> onComplete = {});

 private:
  static float RandomSideAngle();
};

}  // namespace Oakhollow
