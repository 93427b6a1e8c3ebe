#include "engine/ui/button.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

void Button::Click() {
  if (!IsInteractable()) return;
  // A listener may add or drop listeners (or close the panel), so it runs from a copy.
  auto listeners = listeners_;
  for (auto& l : listeners)
    if (l) l();
}

bool Button::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    if (t->gameObject().GetComponent<Canvas>()) break;
  }
  return true;
}

Graphic* Button::stateGraphic() const { return targetGraphic ? targetGraphic : GetComponent<Graphic>(); }

Color Button::currentTint() const {
  if (!interactable) return disabledTint;
  return pressed_ ? pressedTint : normalTint;
}

}  // namespace engine
