#pragma once
// Tweens: moves, local moves, scales, rotations and value tweens over a time with an easing curve, a
// delay, ping-pong loops and a completion callback. They advance after the per-frame hooks, on scaled
// time unless asked otherwise, and count from the frame after the one that started them.
//
// A tween bound to an object is dropped without callbacks once that object is destroyed. Value tweens
// without an owner are dropped when the scene changes, since their setters point into the old scene.
// Tween storage is a pool: starting tweens in steady state reuses slots and allocates nothing.
#include <array>
#include <vector>

#include "engine/app/subsystem.h"
#include "engine/math/vec.h"
#include "engine/scene/handle.h"
#include "engine/tween/easing.h"
#include "engine/util/inplace_function.h"

namespace engine {

class GameObject;
class TweenManager;

// Callbacks are held in the tween's slot, as the deferred jobs' actions are: a flight or a fade that
// captures a few handles and points starts without touching the heap.
template <class Signature>
using TweenFunction = InplaceFunction<Signature, 96>;

// Sets the options of a tween that was just started. Calls on a tween that has ended do nothing.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(TweenManager* manager, int id) : manager_(manager), id_(id) {}
  int id() const { return id_; }
  operator int() const { return id_; }

  TweenRef& SetEase(Ease ease);
  TweenRef& SetDelay(float seconds);
  // There and back `roundTrips` times, then complete back at the start; 0 or less: endlessly.
  TweenRef& SetLoopPingPong(int roundTrips = 0);
  TweenRef& SetOnComplete(TweenFunction<void()> onComplete);
  // Runs on unscaled time, so it keeps going while the game is paused.
  TweenRef& SetIgnoreTimeScale(bool ignore = true);

 private:
  TweenManager* manager_ = nullptr;
  int id_ = 0;
};

class TweenManager : public Subsystem {
 public:
  TweenManager();
  int order() const override { return 10; }
  void LateUpdate() override;
  void BeforeSceneUnload() override;

  // World position / local position; the start is wherever the object is when the tween begins.
  TweenRef Move(GameObject* object, Vec3 to, float seconds);
  TweenRef MoveLocal(GameObject* object, Vec3 to, float seconds);
  TweenRef MoveY(GameObject* object, float to, float seconds);
  TweenRef MoveLocalY(GameObject* object, float to, float seconds);
  TweenRef Scale(GameObject* object, Vec3 to, float seconds);
  // Local Euler angles in degrees, along the plain numeric path from the current angles.
  TweenRef Rotate(GameObject* object, Vec3 toEuler, float seconds);
  // Turns by `degrees` about the local z axis from the current rotation (a full spin is 360).
  TweenRef RotateAroundZ(GameObject* object, float degrees, float seconds);
  // Value tweens call the setter with each new value. With an owner they end with it.
  TweenRef Value(GameObject* owner, float from, float to, float seconds, TweenFunction<void(float)> setter);
  TweenRef Value(GameObject* owner, Vec3 from, Vec3 to, float seconds, TweenFunction<void(Vec3)> setter);
  TweenRef Value(GameObject* owner, Color from, Color to, float seconds, TweenFunction<void(Color)> setter);

  // Stops a tween where it is. With callOnComplete its completion callback runs as if it had finished.
  void Cancel(int id, bool callOnComplete = false);
  // Every tween on the object (as target or owner).
  void Cancel(GameObject* object, bool callOnComplete = false);
  void CancelAll();
  bool IsTweening(int id) const;
  bool IsTweening(GameObject* object) const;
  int activeCount() const { return active_; }
  // Slots ever made; stays flat in steady state.
  size_t capacity() const { return slots_.size(); }

 private:
  friend class TweenRef;
  enum class Kind { Move, MoveLocal, MoveY, MoveLocalY, Scale, Rotate, RotateAroundZ, Float, Vector, Colour };
  using Values = std::array<float, 4>;
  struct Slot {
    int id = 0;
    bool active = false;
    bool started = false;
    bool hasTarget = false;
    bool ignoreTimeScale = false;
    bool forward = true;
    Kind kind = Kind::Float;
    Ease ease = Ease::Linear;
    int startFrame = 0;
    int roundTrips = 1;  // 0: endless
    bool pingPong = false;
    float duration = 0;
    float delay = 0;
    float elapsed = 0;
    Values from{};
    Values to{};
    Handle<GameObject> target;
    TweenFunction<void()> onComplete;
    TweenFunction<void(float)> setFloat;
    TweenFunction<void(Vec3)> setVector;
    TweenFunction<void(Color)> setColor;
  };

  Slot* Find(int id);
  const Slot* Find(int id) const;
  TweenRef Start(Kind kind, GameObject* object, float seconds, const Values& to);
  // Reads the object's current value as the tween's start.
  void Begin(Slot& s);
  void Apply(size_t index, float eased);
  void Release(Slot& s);
  bool TargetGone(const Slot& s) const;

  std::vector<Slot> slots_;
  std::vector<int> free_;
  int active_ = 0;
};

// The current engine's tween manager.
TweenManager& Tweens();

}  // namespace engine
