#pragma once
// The one pointer the bot moves. Each call runs exactly one engine frame, so the bot sees the effect of
// every gesture before it decides the next; behind it is either the headless harness or a real window.
#include "engine/app/backend.h"
#include "engine/backend/headless/harness.h"
#include "engine/math/vec.h"

namespace autoplay {

class Finger {
 public:
  virtual ~Finger() = default;
  virtual engine::ScreenSize Screen() const = 0;
  // Positions in screen pixels, origin bottom-left, y up.
  virtual void Press(engine::Vec2 position) = 0;
  virtual void DragTo(engine::Vec2 position) = 0;
  virtual void Release() = 0;
  // Down and still for one frame.
  virtual void Hold() = 0;
  // Up for one frame.
  virtual void Rest() = 0;
};

class HarnessFinger final : public Finger {
 public:
  explicit HarnessFinger(engine::Harness& harness) : _harness(harness) {}
  engine::ScreenSize Screen() const override { return _harness.backend().screenSize(); }
  void Press(engine::Vec2 position) override { _harness.Press(position); }
  void DragTo(engine::Vec2 position) override { _harness.DragTo(position); }
  void Release() override { _harness.Release(); }
  void Hold() override { _harness.Hold(); }
  void Rest() override { _harness.Step(); }

 private:
  engine::Harness& _harness;
};

}  // namespace autoplay
