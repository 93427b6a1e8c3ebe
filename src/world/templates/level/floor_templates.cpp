#include "world/templates/level/floor_templates.h"

#include <string>

#include "world/game_layers.h"
#include "engine/io/log.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "world/levelgen/floor_decorator.h"
#include "world/templates/level/template_parts.h"

namespace level_templates {

const FloorShape kFloorShapes[3] = {
    {"Floor", "floor", 7.2f, 0.f, 7.2f},
    {"SmallFloor", "smallfloor", 1.32f, 0.f, 0.f},
    {"DoubleSmallFloor", "doublesmallfloor", 2.64f, 0.f, 0.f},
};

}  // namespace level_templates

namespace {

using namespace level_templates;

constexpr const char* kPrefix = "Prefabs/Floor/";
// The top strip draws over the blocks it overlaps.
constexpr int kTopOrder = 1;
constexpr int kBlockOrder = 0;

std::string SheetOf(const std::string& theme) { return "Sprites/Maps/" + theme; }

// The sprite sits on a child, where the moving floor looks for it; the box on the root, which carries the
// tag the generator gives ("MovingFloor") and the layer the landing check reads.
// FloorDecorator joins the plain floor here (MapType = the theme, CenterPositionX and Width from
// kFloorShapes); MovingFloor is added to small floors by the generator, not by the template.
engine::GameObject* BuildFloor(const std::string& path, const std::string& theme, const FloorShape& shape) {
  engine::GameObject* root = NewRoot(path, GameLayers::Floor);
  AddBox(root, {shape.width, kFloorDepth}, {0, -kFloorDepth / 2}, false);
  engine::GameObject* look = NewChild(root, "Look");
  AddSprite(look, SheetOf(theme) + "#" + shape.frame, "Floor", kTopOrder);
  if (shape.decorationWidth > 0) {
    auto* decorator = root->AddComponent<FloorDecorator>();
    decorator->MapType = Oakhollow::ParseEnum<eMapTheme>(theme);
    decorator->CenterPositionX = shape.decorationCenterX;
    decorator->Width = shape.decorationWidth;
  }
  root->SetActive(true);
  return root;
}

// Pure decoration: no collider, the floor's own box stands for the whole slab.
engine::GameObject* BuildBlock(const std::string& path, const std::string& theme, int variant) {
  engine::GameObject* root = NewRoot(path, GameLayers::Floor);
  AddSprite(root, SheetOf(theme) + "#block" + std::to_string(variant), "Floor", kBlockOrder);
  root->SetActive(true);
  return root;
}

engine::GameObject* BuildFromPath(const std::string& path) {
  const std::string theme = SegmentAfter(path, kPrefix);
  const std::string key = KeyOf(path);
  for (const FloorShape& shape : kFloorShapes)
    if (key == shape.key) return BuildFloor(path, theme, shape);
  for (int variant = 1; variant <= kBlockVariants; ++variant)
    if (key == "Block" + std::to_string(variant)) return BuildBlock(path, theme, variant);
  engine::Log::Error("[FloorTemplates] no floor template : " + path);
  return nullptr;
}

}  // namespace

void RegisterFloorTemplates() {
  // Exact paths rather than the whole folder, so a path for an unknown theme stays unknown to the registry.
  for (std::string_view theme : kThemes) {
    const std::string folder = kPrefix + std::string(theme) + "/";
    for (const FloorShape& shape : kFloorShapes) engine::Prefabs::Register(folder + shape.key, BuildFromPath);
    for (int variant = 1; variant <= kBlockVariants; ++variant)
      engine::Prefabs::Register(folder + "Block" + std::to_string(variant), BuildFromPath);
  }
}
