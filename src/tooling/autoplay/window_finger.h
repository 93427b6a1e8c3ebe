#pragma once
// The bot's finger in a real window: each gesture is a mouse event pushed on SDL's queue, which the
// backend's own event polling turns into the pointer as it would a real mouse's, and then one paced frame
// of the window loop runs on the fixed frame time.
#include <SDL.h>

#include "tooling/autoplay/finger.h"
#include "engine/app/engine.h"
#include "engine/backend/sdl/sdl_backend.h"

namespace autoplay {

class WindowFinger final : public Finger {
 public:
  // `engine` runs on `backend`; every frame advances the game by `frameSeconds`.
  WindowFinger(engine::Engine& engine, engine::SdlBackend& backend, float frameSeconds)
      : _engine(engine), _backend(backend), _frameSeconds(frameSeconds) {}
  engine::ScreenSize Screen() const override { return _backend.screenSize(); }
  void Press(engine::Vec2 position) override;
  void DragTo(engine::Vec2 position) override;
  void Release() override;
  void Hold() override { Frame(); }
  void Rest() override { Frame(); }

 private:
  // Moves the pointer to `position` (screen pixels) and pushes the event of `type` that says so.
  void Push(Uint32 type, engine::Vec2 position);
  void Frame() { _engine.PacedFrame(_frameSeconds); }

  engine::Engine& _engine;
  engine::SdlBackend& _backend;
  float _frameSeconds;
  engine::Vec2 _at{};
  int _windowX = 0, _windowY = 0;
};

}  // namespace autoplay
