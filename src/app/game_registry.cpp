/*
 * Runs the game's start-up registrations in a fixed order: engine settings and physics layers
 * first, then looks, prefabs and templates, and the scenes last.
 */
#include "app/game_registry.h"

#include "app/engine_setup.h"
#include "app/game_physics.h"
#include "world/hazards/hazards.h"
#include "world/player/character_looks.h"
#include "world/player/player_prefab.h"
#include "world/templates/effects_dust.h"
#include "world/templates/level/level_templates.h"
#include "play/scenes/game/game_scene.h"
#include "play/scenes/gacha/gacha_scene.h"
#include "play/scenes/intro/intro_scene.h"
#include "play/scenes/select/character_select_scene.h"
#include "play/tutorial/tutorial_registry.h"

// Each subsystem adds its registration call here, in dependency order.
void RegisterGame() {
  // Goes first because the layer names, sorting layers and default font must be in place before
  // anything is made.
  ConfigureEngineForGame();
  SetUpGamePhysics();
  RegisterCharacterLooks();
  RegisterPlayerPrefab();
  RegisterDustEffectPrefabs();
  RegisterLevelTemplates();
  RegisterHazards();
  RegisterTutorial();
  RegisterGameScene();
  RegisterIntroScene();
  RegisterCharacterSelectScene();
  RegisterGachaScene();
}
