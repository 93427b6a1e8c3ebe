/*
 * Builds a scrolling backdrop as a root with a column of sprite tiles, whose sheet is picked by
 * the key taken from the template path. One builder therefore serves both registered backgrounds.
 */
#include "world/templates/level/background_templates.h"

#include <string>

#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/prefab_registry.h"
#include "world/templates/level/template_parts.h"

namespace {

using namespace level_templates;

engine::GameObject* BuildBackground(const std::string& path) {
  const std::string sheet = "Sprites/Backgrounds/" + KeyOf(path);
  engine::GameObject* root = NewRoot(path, engine::Layers::Default);
  for (int i = 0; i < kBackgroundTiles; ++i) {
    const std::string index = std::to_string(i);
    engine::GameObject* tile = NewChild(root, "Tile" + index);
    auto* renderer = AddSprite(tile, sheet + "#tile" + index, "Background");
    // Spaced by the drawn height, so the tiles meet whatever size the art has.
    const float height = renderer->sprite ? renderer->sprite->worldSize().y : 0.f;
    // With a drawn height of 10, tiles 0, 1 and 2 land at y = 10, 0 and -10. Without a sprite the
    // height is 0 and all of them share the root's origin.
    tile->transform().SetLocalPosition({0, height * static_cast<float>(1 - i), 0});
  }
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterBackgroundTemplates() {
  for (const char* name : kBackgroundNames)
    engine::Prefabs::Register(std::string("Prefabs/Backgrounds/") + name, BuildBackground);
}
