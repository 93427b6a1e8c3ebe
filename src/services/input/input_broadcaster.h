#pragma once
// Turns the raw pointer (first finger on a phone, primary mouse button on the desktop) and the back key
// into a few abstract inputs, and hands them to its subscribers, the scene director first of all.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"

class InputBroadcaster : public engine::Behaviour {
 public:
  enum class eInputType : int32_t {
    Unknown = 0,
    Escape = 1,
    BeginTouch = 2,
    EndTouch = 3,
    LeftSwipe = 4,
    RightSwipe = 5,
    DownSwipe = 6,
  };
  using OnInput = std::function<void(eInputType)>;
  using Canceller = std::function<void()>;

  // In screen pixels along one axis; a movement of exactly this much is not a swipe.
  float _intervalToDetectSwipe = 40.f;

  // The canceller removes this registration at once; never call it from inside Publish.
  Canceller AddObserver(OnInput callback);
  void Publish(eInputType inputType);

  void PublishTouchMovedEvent(const engine::Vec3& inputPosition);
  void PublishTouchUpEvent(const engine::Vec3& inputPosition);

  void Update() override;

 private:
  void UpdateOnEditor();
  void UpdateOnMobile();
  // True while the current touch belongs to an interface control; such a touch is never game input.
  bool TouchIsTheInterfaces();
  void BeginAt(const engine::Vec3& pointer);

  struct Observer {
    int id;
    OnInput callback;
  };
  std::vector<Observer> _observerList;
  int _nextObserverId = 1;
  engine::Vec3 _inputPositionOnBegin{};
  bool _swiped = false;
  bool _touchOnInterface = false;
};
