#pragma once
// What the engine needs from the platform. The SDL backend drives a window; the headless one serves tests,
// simulations and offscreen screenshots.
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {

struct ScreenSize {
  int width = 720;
  int height = 1280;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Fills this frame's input. Called once at the start of every frame.
  virtual void PollInput(InputState& state) = 0;
  virtual bool QuitRequested() const = 0;
  virtual void RequestQuit() = 0;
  // False where quitting is not the game's to offer: a browser page whose loop, once stopped, leaves a
  // frozen picture.
  virtual bool canQuit() const { return true; }
  virtual ScreenSize screenSize() const = 0;
  virtual Platform platform() const { return Platform::Desktop; }
  // The user's preferred locale, e.g. "ko_KR" or "en"; empty when the system names none.
  virtual std::string systemLocale() const = 0;
  virtual void OpenURL(const std::string& url) = 0;
  virtual bool headless() const = 0;
  // Seconds on a monotonic clock, for pacing the frame loop.
  virtual double MonotonicSeconds() const = 0;
  virtual void SleepSeconds(double seconds) = 0;
  // Presents the rendered frame, if there is anything to present on.
  virtual void Present() {}
  // Whether a frame has reached the screen; what can wait for the first one (the sound device) does.
  virtual bool presented() const { return true; }

  // What the platform can offer beyond a window and input; the game offers only what can happen.
  // An advertising network (rewarded and full-screen advertisements): none on the desktop.
  virtual bool HasAdNetwork() const { return false; }
  // A cloud service to keep the save in: none on the desktop.
  virtual bool HasCloudSave() const { return false; }
  // A handler that opens an address (a browser): on the desktop, the desktop's own opener on the PATH.
  virtual bool CanOpenURL() const;
};

// A locale as the system spells it ("ja_JP.UTF-8", "ru-RU", "C") reduced to language and region
// ("ja_JP", "ru_RU"); empty for the POSIX locale and for nothing.
std::string NormalizeLocale(const std::string& locale);

}  // namespace engine
