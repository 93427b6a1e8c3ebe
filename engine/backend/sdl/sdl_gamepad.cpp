/*
 * Turns game controller events into the pointer steps that keyboard gestures use, so the game
 * needs no controller code. SdlGamepad opens and closes the controllers and passes events on to
 * GamepadMapper, which appends steps to the caller's queue and reports the back key through its
 * return value. One virtual finger serves all controllers: A holds it down, and a direction swipes
 * or taps. The backend plays the queued steps one per frame.
 */
#include "engine/backend/sdl/sdl_gamepad.h"

#include <algorithm>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/io/log.h"

namespace engine {

// Adds an entry the first time a controller's stick moves. Do not keep the reference, as a later
// insertion or removal can invalidate it.
GamepadMapper::Stick& GamepadMapper::StickOf(SDL_JoystickID id) {
  for (Stick& s : sticks_)
    if (s.id == id) return s;
  sticks_.push_back({id});
  return sticks_.back();
}

// Ignores the queue limit, because a queued press without its release would leave the pointer
// held. The finger lifts where its last move left it.
void GamepadMapper::Release(std::deque<Step>& queue) {
  queue.push_back({Step::Kind::Release, fingerAt_});
  holding_ = false;
  swipedWhileHeld_ = false;
  holder_ = -1;
}

void GamepadMapper::Direction(SDL_Keycode key, Vec2 from, std::deque<Step>& queue) {
  // The keyboard's gesture for the same direction, so both fingers swipe alike.
  std::deque<Step> steps = SdlBackend::GestureFor(key, holding_ ? fingerAt_ : from);
  if (holding_) {
    // A held finger that moves swipes, as on a phone; its release then ends the gesture.
    if (swipedWhileHeld_) return;
    // Only the moves are taken, as the press is already queued and the release comes with A. Held
    // at (270, 384), Left queues (220, 384) and (170, 384). Up has no moves, so it adds nothing
    // and leaves the hold free to swipe.
    for (const Step& step : steps) {
      if (step.kind != Step::Kind::Move) continue;
      queue.push_back(step);
      fingerAt_ = step.position;
      swipedWhileHeld_ = true;
    }
    return;
  }
  // Checked before a whole gesture goes in, so none is cut off halfway; the queue may end up to
  // three steps over the limit.
  if (queue.size() >= kQueueLimit) return;
  queue.insert(queue.end(), steps.begin(), steps.end());
}

bool GamepadMapper::Map(const SDL_Event& e, Vec2 from, std::deque<Step>& queue) {
  switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          // A refused press leaves holding_ unset, so letting go of that button queues no stray
          // release.
          if (holding_ || queue.size() >= kQueueLimit) return false;
          holding_ = true;
          holder_ = e.cbutton.which;
          fingerAt_ = from;
          queue.push_back({Step::Kind::Press, from});
          return false;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Direction(SDLK_UP, from, queue); return false;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Direction(SDLK_LEFT, from, queue); return false;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Direction(SDLK_RIGHT, from, queue); return false;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Direction(SDLK_DOWN, from, queue); return false;
        default: return false;
      }
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        // Another controller's A cannot lift a finger it does not hold.
        if (holding_ && holder_ == e.cbutton.which) Release(queue);
        return false;
      }
      // Back fires on release, like the keyboard's back key.
      return e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK;
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
      Stick& s = StickOf(e.caxis.which);
      (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? s.x : s.y) = e.caxis.value;
      // Held as int because an axis can reach -32768, whose magnitude does not fit in 16 bits.
      const int ax = std::abs(s.x), ay = std::abs(s.y);
      // One push plays one gesture: further movement is ignored until both axes drop below
      // kStickRest, so a stick held over does not repeat.
      if (s.pushed) {
        if (ax < kStickRest && ay < kStickRest) s.pushed = false;
        return false;
      }
      if (ax < kStickPush && ay < kStickPush) return false;
      // Set even if the full queue then drops the gesture. Equal leans count as vertical, so x
      // 20000 with y -20000 plays Up once past kStickPush.
      s.pushed = true;
      // SDL's stick y grows downwards; the lean that dominates decides.
      if (ax > ay)
        Direction(s.x > 0 ? SDLK_RIGHT : SDLK_LEFT, from, queue);
      else if (s.y < 0)
        Direction(SDLK_UP, from, queue);
      else
        Direction(SDLK_DOWN, from, queue);
      return false;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = e.cdevice.which;
      // The button may never report its release once the controller is gone, so the finger is
      // lifted here.
      if (holding_ && holder_ == id) Release(queue);
      sticks_.erase(std::remove_if(sticks_.begin(), sticks_.end(), [id](const Stick& s) { return s.id == id; }),
                    sticks_.end());
      return false;
    }
    default:
      return false;
  }
}

SdlGamepad::SdlGamepad() {
  // SDL reports the controllers already plugged in as added, right after this.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!started_) Log::Warning(std::string("[SdlGamepad] no game controller support - ") + SDL_GetError());
}

SdlGamepad::~SdlGamepad() {
  // Controllers are closed while their subsystem is still running.
  for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepad::IsControllerEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

void SdlGamepad::Handle(const SDL_Event& e, Vec2 from, std::deque<GamepadMapper::Step>& queue, InputState& in) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    // For this event `which` is a device index; every other event names the instance.
    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
      open_.push_back(c);
      const char* name = SDL_GameControllerName(c);
      Log::Info(std::string("[SdlGamepad] controller connected : ") + (name ? name : "unnamed"));
    } else {
      Log::Warning(std::string("[SdlGamepad] cannot open controller - ") + SDL_GetError());
    }
    return;
  }
  if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
    auto it = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* c) {
      return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which;
    });
    // Nothing is found for a controller that could not be opened.
    if (it != open_.end()) {
      SDL_GameControllerClose(*it);
      open_.erase(it);
      Log::Info("[SdlGamepad] controller disconnected");
    }
  }
  // A removal also reaches the mapper, which frees the finger and forgets the stick. The flag is
  // only ever set here; the backend clears it at the next poll.
  if (mapper_.Map(e, from, queue)) in.backKeyUp = true;
}

}  // namespace engine
