/*
 * One function runs start-up straight through: engine settings and collisions first, then looks,
 * prefabs, level templates, hazards and the tutorial, and the scenes last. No call's result is
 * looked at here.
 */
#include "app/game_registry.h"

#include "app/engine_setup.h"
#include "app/game_physics.h"
#include "hazards/hazards.h"
#include "player/character_looks.h"
#include "player/player_prefab.h"
#include "prefabs/effects_dust.h"
#include "prefabs/level/level_templates.h"
#include "scenes/dev/dev_scene.h"
#include "scenes/game/game_scene.h"
#include "scenes/dev_render_scene.h"
#include "scenes/gallery/gallery_scene.h"
#include "scenes/gallery/theme_preview_scene.h"
#include "scenes/gacha/gacha_scene.h"
#include "scenes/intro/intro_scene.h"
#include "scenes/select/character_select_scene.h"
#include "tutorial/tutorial_registry.h"

// Each subsystem adds its registration call here, in dependency order.
void RegisterGame() {
  ConfigureEngineForGame();
  // This resets the whole collision matrix before ignoring its own pairs, so a pair set by code
  // placed above it would be lost.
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
  RegisterDevScene();
  RegisterDevRenderScene();
  RegisterGalleryScenes();
  RegisterThemePreviewScenes();
}
