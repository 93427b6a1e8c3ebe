/*
 * Each frame Update reads the back key first, then asks whether the touch belongs to the
 * interface, and only then lets the platform's own routine turn the pointer into gestures. Both
 * routines feed the same three steps: BeginAt stores the origin, PublishTouchMovedEvent measures
 * against it, PublishTouchUpEvent closes the gesture. Those steps share _swiped, so one gesture
 * yields at most one swipe, and a swipe replaces its EndTouch. Results reach observers
 * synchronously through Publish, in registration order.
 */
#include "services/input/input_broadcaster.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

InputBroadcaster::Canceller InputBroadcaster::AddObserver(OnInput callback) {
  int id = _nextObserverId++;
  _observerList.push_back({id, std::move(callback)});
  // Holds a handle and an id rather than a pointer and an index: the broadcaster may be gone by
  // the time this runs, and earlier erasures shift positions in the list. Ids are not reused, so a
  // second call finds nothing and does no harm.
  return [self = handle<InputBroadcaster>(), id]() {
    InputBroadcaster* b = self.get();
    if (!b) return;
    auto& list = b->_observerList;
    auto it = std::find_if(list.begin(), list.end(), [id](const Observer& o) { return o.id == id; });
    if (it != list.end()) list.erase(it);
  };
}

void InputBroadcaster::Publish(eInputType inputType) {
  for (size_t i = 0; i < _observerList.size(); ++i) _observerList[i].callback(inputType);
}

void InputBroadcaster::Update() {
  if (engine::Input::GetBackKeyUp()) {
    Publish(eInputType::Escape);
    return;
  }
  if (TouchIsTheInterfaces()) return;
  switch (engine::Input::platform()) {
    case engine::Platform::Desktop: UpdateOnEditor(); break;
    case engine::Platform::Phone: UpdateOnMobile(); break;
    case engine::Platform::Other: break;
  }
}

namespace {
// The pointer's press and release of this frame, by the platform's own pointer.
bool PressedNow() {
  if (engine::Input::platform() == engine::Platform::Phone)
    return engine::Input::touchCount() > 0 && engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
  return engine::Input::GetMouseButtonDown(0);
}
bool ReleasedNow() {
  if (engine::Input::platform() == engine::Platform::Phone) {
    if (engine::Input::touchCount() <= 0) return false;
    const engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
    return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
  }
  return engine::Input::GetMouseButtonUp(0);
}
}  // namespace

bool InputBroadcaster::TouchIsTheInterfaces() {
  // A control may close its own panel on release, so the selection is gone by then: the touch stays the
  // interface's from its press to its release all the same.
  if (PressedNow()) _touchOnInterface = engine::Input::currentSelection() != nullptr;
  // Read before the release clears the flag, so the frame of the release still counts as the
  // interface's and sends no EndTouch.
  const bool taken = _touchOnInterface || engine::Input::currentSelection();
  if (ReleasedNow()) _touchOnInterface = false;
  return taken;
}

void InputBroadcaster::UpdateOnEditor() {
  const engine::Vec3 pointer(engine::Input::mousePosition());
  if (engine::Input::GetMouseButtonDown(0)) {
    BeginAt(pointer);
  } else if (engine::Input::GetMouseButton(0)) {
    PublishTouchMovedEvent(pointer);
  } else if (engine::Input::GetMouseButtonUp(0)) {
    PublishTouchMovedEvent(pointer);
    PublishTouchUpEvent(pointer);
  }
}

void InputBroadcaster::UpdateOnMobile() {
  if (engine::Input::touchCount() <= 0) return;
  const engine::Touch touch = engine::Input::GetTouch(0);
  const engine::Vec3 position(touch.position);
  switch (touch.phase) {
    case engine::TouchPhase::Began: BeginAt(position); break;
    case engine::TouchPhase::Moved: PublishTouchMovedEvent(position); break;
    case engine::TouchPhase::Stationary: break;
    case engine::TouchPhase::Ended:
      // The release may carry the last stretch of movement, so it is judged first: a quick flick
      // then ends as a swipe instead of an EndTouch.
      PublishTouchMovedEvent(position);
      PublishTouchUpEvent(position);
      break;
    case engine::TouchPhase::Canceled: PublishTouchUpEvent(position); break;
  }
}

void InputBroadcaster::BeginAt(const engine::Vec3& pointer) {
  // A gesture is judged from where it went down, however many of its moves reached this frame with it;
  // moves that came with it (or with the release) are judged as they arrive.
  const engine::Vec3 pressed(engine::Input::PressPosition({pointer.x, pointer.y}));
  _inputPositionOnBegin = pressed;
  Publish(eInputType::BeginTouch);
  // With a press at x = 100 and the pointer already at 150, observers get BeginTouch and then
  // RightSwipe in one frame, as 50 exceeds the default 40.
  if (pressed != pointer) PublishTouchMovedEvent(pointer);
}

void InputBroadcaster::PublishTouchMovedEvent(const engine::Vec3& inputPosition) {
  if (_swiped) return;
  const float dx = inputPosition.x - _inputPositionOnBegin.x;
  const float dy = inputPosition.y - _inputPositionOnBegin.y;
  const float threshold = _intervalToDetectSwipe;
  eInputType swipe = eInputType::Unknown;
  // The longer axis decides: (50, -30) is a right swipe, (30, -50) a down swipe. Equal lengths
  // match neither branch, and an upward move has no input of its own.
  if (std::fabs(dx) > std::fabs(dy)) {
    if (dx > threshold)
      swipe = eInputType::RightSwipe;
    else if (dx < -threshold)
      swipe = eInputType::LeftSwipe;
  } else if (std::fabs(dx) < std::fabs(dy) && dy < -threshold) {
    swipe = eInputType::DownSwipe;
  }
  if (swipe == eInputType::Unknown) return;
  Publish(swipe);
  _swiped = true;
}

void InputBroadcaster::PublishTouchUpEvent(const engine::Vec3& /*inputPosition*/) {
  if (_swiped) {
    // Rearms detection for the next gesture; left set, it would silence every later swipe.
    _swiped = false;
    return;
  }
  Publish(eInputType::EndTouch);
}
