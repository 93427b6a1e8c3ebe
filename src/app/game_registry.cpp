#include "app/game_registry.h"

#include "scenes/dev_render_scene.h"

// Each subsystem adds its registration call here, in dependency order.
void RegisterGame() {
  RegisterDevRenderScene();
}
