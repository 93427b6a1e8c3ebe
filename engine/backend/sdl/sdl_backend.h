#pragma once
// The desktop backend: a resizable, high-DPI aware portrait window with an SDL_Renderer, mouse and touch
// input (y up, in output pixels), the back key (Escape or the system back button), F11 for fullscreen,
// and the keyboard as a stand-in finger: Space/Up tap, Left/Right/Down swipe, each played as a short
// pointer gesture over a few frames so the game sees ordinary pointer input.
// With $SKYRUNG_FIRST_PRESENT set, the process's first present writes "first present: SECONDS" on standard
// error, SECONDS on CLOCK_MONOTONIC, so start-up can be timed from the outside.
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/app/backend.h"

namespace engine {

class SdlGamepad;

class SdlBackend : public Backend {
 public:
  struct Options {
    int width = 540;
    int height = 960;
    std::string title;  // empty: Application::title()
    bool fullscreen = false;
    // The back key (Escape, the system back button, a controller's) closes the window instead of reaching
    // the game: the bot's window, where only the bot plays.
    bool backQuits = false;
#ifdef __EMSCRIPTEN__
    // A phone browser: touch rules, and no quit, which would stop the page's loop on a frozen picture.
    Platform platform = Platform::Phone;
    bool canQuit = false;
#else
    Platform platform = Platform::Desktop;
    bool canQuit = true;
#endif
  };
  // nullptr with `error` set when no window can be opened.
  static std::unique_ptr<SdlBackend> Create(const Options& options, std::string& error);
  ~SdlBackend() override;
  // Another backend on the same window, renderer and controllers, for the next engine; they close with
  // the last backend that shares them. Input state and the quit request are its own.
  std::unique_ptr<SdlBackend> Share() const;

  void PollInput(InputState& state) override;
  bool QuitRequested() const override { return quit_; }
  void RequestQuit() override { quit_ = true; }
  Platform platform() const override { return platform_; }
  bool canQuit() const override { return canQuit_; }
  ScreenSize screenSize() const override;
  std::string systemLocale() const override;
  void OpenURL(const std::string& url) override;
  bool headless() const override { return false; }
  double MonotonicSeconds() const override;
  void SleepSeconds(double seconds) override;
  void Present() override;
  bool presented() const override { return presented_; }

  SDL_Window* window() const { return window_; }
  // A browser page's last hand-over of the picture to its canvas, in milliseconds (0 when nothing changed
  // on screen); the desktop's window has no counterpart.
  double canvasMilliseconds() const { return canvasMs_; }
  SDL_Renderer* renderer() const { return renderer_; }
  void ToggleFullscreen();
  // Output pixels (y up, as the game's pointer) -> window coordinates, as SDL's mouse events carry them.
  Vec2 ToWindow(Vec2 screen) const;

  // One step of a keyboard gesture: where the virtual finger is and what it does this frame.
  struct GestureStep {
    enum class Kind { Press, Move, Release } kind;
    Vec2 position;
  };
  // The steps a key plays (empty for keys that are not gestures), starting from `from`.
  static std::deque<GestureStep> GestureFor(SDL_Keycode key, Vec2 from);

 private:
  struct Device;
  SdlBackend() = default;
  // Window coordinates -> output pixels, y up.
  Vec2 ToScreen(float x, float y) const;
  // Where the platform reads touches, the mouse and the keyboard's finger play a touch too, so a browser
  // with a mouse plays as a phone does.
  void MirrorPointerAsTouch(InputState& in, TouchPhase phase) const;
  // True when the event was handled; false when it must wait for the next frame.
  bool Handle(const SDL_Event& e, InputState& state, bool& transitioned);

  std::shared_ptr<Device> device_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  // Game controllers (sdl_gamepad.h) queue their gestures with the keyboard's.
  SdlGamepad* gamepad_ = nullptr;
  bool backQuits_ = false;
  Platform platform_ = Platform::Desktop;
  bool canQuit_ = true;
  double canvasMs_ = 0;
  bool quit_ = false;
  bool presented_ = false;
  std::optional<SDL_Event> carried_;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  std::deque<GestureStep> gesture_;
};

}  // namespace engine
