/*
 * Plays the bot's gestures as SDL mouse events. Push queues the event before Frame runs, so that
 * same frame can poll it and the game has reacted when the call returns. Release takes no position
 * and lifts at the last one pushed.
 */
#include "tooling/autoplay/window_finger.h"

#include <cmath>

namespace autoplay {

void WindowFinger::Push(Uint32 type, engine::Vec2 position) {
  _at = position;
  const engine::Vec2 w = _backend.ToWindow(position);
  const int x = static_cast<int>(std::lround(w.x));
  const int y = static_cast<int>(std::lround(w.y));
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.timestamp = SDL_GetTicks();
    e.motion.windowID = SDL_GetWindowID(_backend.window());
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    // Measured from the previous event's window pixels, so 100 to 130 gives 30; _windowX and
    // _windowY may be overwritten only after this.
    e.motion.xrel = x - _windowX;
    e.motion.yrel = y - _windowY;
  } else {
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = SDL_GetWindowID(_backend.window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  _windowX = x;
  _windowY = y;
  SDL_PushEvent(&e);
}

void WindowFinger::Press(engine::Vec2 position) {
  Push(SDL_MOUSEBUTTONDOWN, position);
  Frame();
}

void WindowFinger::DragTo(engine::Vec2 position) {
  Push(SDL_MOUSEMOTION, position);
  Frame();
}

void WindowFinger::Release() {
  Push(SDL_MOUSEBUTTONUP, _at);
  Frame();
}

}  // namespace autoplay
