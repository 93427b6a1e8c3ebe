#include "engine/backend/headless/headless_backend.h"

namespace engine {

void HeadlessBackend::PollInput(InputState& state) {
  state = next_;
  // One-frame events do not repeat; a held button and a lasting touch do.
  next_.backKeyUp = false;
  next_.mouseDown = false;
  next_.mouseUp = false;
  next_.pressPosition.reset();
  if (next_.touchCount > 0) {
    TouchPhase& phase = next_.firstTouch.phase;
    if (phase == TouchPhase::Began || phase == TouchPhase::Moved) phase = TouchPhase::Stationary;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) next_.touchCount = 0;
  }
}

}  // namespace engine
