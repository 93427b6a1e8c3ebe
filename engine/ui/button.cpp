#include "engine/ui/button.h"

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // A listener may add or drop listeners (or close the panel), so it runs from a copy.
  auto listeners = listeners_;
  for (auto& l : listeners)
    if (l) l();
}

Graphic* Button::stateGraphic() const { return targetGraphic ? targetGraphic : GetComponent<Graphic>(); }

Color Button::currentTint() const {
  if (!interactable) return disabledTint;
  return pressed_ ? pressedTint : normalTint;
}

}  // namespace engine
