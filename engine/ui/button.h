#pragma once
// A button: a press on it selects it, a release over it clicks it. Pressed, it is drawn one art pixel
// lower and darker; not interactable, it is greyed out and ignores presses.
#include <functional>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Graphic;
struct Sprite;

class Button : public Component {
 public:
  bool interactable = true;
  // The graphic that shows the state; the first graphic on the button's object when not set.
  Graphic* targetGraphic = nullptr;
  Color normalTint = Color::White();
  Color pressedTint{0.78f, 0.78f, 0.78f, 1};
  Color disabledTint{0.62f, 0.62f, 0.62f, 0.75f};
  // Canvas units the whole button (with its label) moves down while pressed.
  float pressedOffset = 4;
  // Shown by an image target while pressed, when set.
  const Sprite* pressedSprite = nullptr;

  void AddListener(std::function<void()> onClick) { listeners_.push_back(std::move(onClick)); }
  void RemoveAllListeners() { listeners_.clear(); }
  // Runs the listeners, as a click does (nothing when not interactable).
  void Click();
  // Interactable, enabled and active, and no canvas group above it turns interaction off.
  bool IsInteractable() const;

  bool isPressed() const { return pressed_; }
  Graphic* stateGraphic() const;
  Color currentTint() const;

 private:
  friend class UiSystem;
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
};

}  // namespace engine
