#pragma once
// Game controllers as one more stand-in finger: the south button is the finger itself (a short press
// taps, a long one holds), the d-pad and the left stick swipe (up taps, as on the keyboard), and the east
// or back button is the back key. Controllers plugged in while the game runs are picked up too.
#include <deque>
#include <vector>

#include <SDL.h>

#include "engine/backend/sdl/sdl_backend.h"

namespace engine {

struct InputState;

// The controller events' meaning, without any device: the tests feed it events they build.
class GamepadMapper {
 public:
  using Step = SdlBackend::GestureStep;
  // Gestures wait in the queue behind the one playing; a few queued are plenty, but a release always
  // gets in, or the finger would stay down.
  static constexpr size_t kQueueLimit = 12;
  // The stick swipes once it leans this far and swipes again only after coming back near the centre.
  static constexpr int kStickPush = 16000;
  static constexpr int kStickRest = 8000;

  // Appends the steps `e` plays, starting from `from`, to `queue`; true when it is the back key.
  bool Map(const SDL_Event& e, Vec2 from, std::deque<Step>& queue);
  bool holding() const { return holding_; }

 private:
  struct Stick {
    SDL_JoystickID id;
    int x = 0, y = 0;
    bool pushed = false;
  };
  void Direction(SDL_Keycode key, Vec2 from, std::deque<Step>& queue);
  void Release(std::deque<Step>& queue);
  Stick& StickOf(SDL_JoystickID id);

  std::vector<Stick> sticks_;
  bool holding_ = false;
  bool swipedWhileHeld_ = false;
  SDL_JoystickID holder_ = -1;
  Vec2 fingerAt_{};
};

// The open controllers, over SDL's game-controller support.
class SdlGamepad {
 public:
  SdlGamepad();
  ~SdlGamepad();
  SdlGamepad(const SdlGamepad&) = delete;
  SdlGamepad& operator=(const SdlGamepad&) = delete;

  static bool IsControllerEvent(const SDL_Event& e);
  // Opens a controller plugged in, closes one pulled out, and plays what the event means.
  void Handle(const SDL_Event& e, Vec2 from, std::deque<GamepadMapper::Step>& queue, InputState& in);

 private:
  bool started_ = false;
  std::vector<SDL_GameController*> open_;
  GamepadMapper mapper_;
};

}  // namespace engine
