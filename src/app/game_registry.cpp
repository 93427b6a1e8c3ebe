#include "app/game_registry.h"

// Each subsystem adds its registration call here, in dependency order.
void RegisterGame() {}
