#include "app/game_physics.h"

#include "world/game_layers.h"
#include "engine/physics/physics2d.h"

namespace {

struct LayerPair {
  int a;
  int b;
};

// Pairs of game layers that never meet; every other pair collides.
// Floors are static or carried by script, so they never need each other. Items are triggers the
// character collects: floors and effects have no business with them, and neither have other items.
// Effects (the cowboy's shot) look only for stones on the hazard layer. The character is alone.
constexpr LayerPair kIgnored[] = {
    {GameLayers::Floor, GameLayers::Floor},   {GameLayers::Floor, GameLayers::Item},
    {GameLayers::Floor, GameLayers::Effect},  {GameLayers::Player, GameLayers::Player},
    {GameLayers::Player, GameLayers::Effect}, {GameLayers::Item, GameLayers::Item},
    {GameLayers::Item, GameLayers::Effect},   {GameLayers::Effect, GameLayers::Effect},
};

}  // namespace

void SetUpGamePhysics() {
  engine::Physics2D::ResetDefaultLayerCollisionMatrix();
  for (const LayerPair& pair : kIgnored) engine::Physics2D::IgnoreLayerCollisionByDefault(pair.a, pair.b, true);
}
