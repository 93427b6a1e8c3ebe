#include "world/templates/level/theme_objects.h"

#include <string>

#include "world/game_layers.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "world/hazards/side_attacker.h"
#include "world/hazards/stone.h"
#include "world/templates/level/template_parts.h"

namespace {

using namespace level_templates;

constexpr const char* kPrefix = "Prefabs/LevelObjects/";

std::string SheetOf(const std::string& path) { return "Sprites/Maps/" + SegmentAfter(path, kPrefix); }

// Placed a little above its floor, the stone drops onto it and stays upright.
// Stone joins here (it takes the box, the body and this animator at creation).
engine::GameObject* BuildStone(const std::string& path) {
  const std::string sheet = SheetOf(path);
  engine::GameObject* root = NewRoot(path, GameLayers::Enemy, "Stone");
  AddSprite(root, sheet + "#stone", "Object");
  root->AddComponent<engine::Animator>()->SetController(
      RestAndTriggerController("Idle", sheet + "@idle", "Block", sheet + "@block"));
  AddBox(root, kStone.boxSize, {}, false);
  auto* body = root->AddComponent<engine::Rigidbody2D>();
  body->SetFreezeRotation(true);
  root->AddComponent<Stone>();
  root->SetActive(true);
  return root;
}

// The missile moves by its transform; the body only flies it away when a swing knocks it.
// SideAttacker joins here, with LookObjectRoot = the child "Look".
engine::GameObject* BuildSideAttacker(const std::string& path) {
  const std::string sheet = SheetOf(path);
  engine::GameObject* root = NewRoot(path, GameLayers::Enemy);
  AddBox(root, kSideAttacker.boxSize, kSideAttacker.boxOffset, true);
  root->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
  engine::GameObject* look = NewChild(root, "Look");
  AddSprite(look, sheet + "#missile0", "Object");
  look->AddComponent<engine::Animator>()->SetController(LoopController("fly", sheet + "@fly"));
  root->AddComponent<SideAttacker>()->LookObjectRoot = look;
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterThemeObjectTemplates() {
  for (std::string_view theme : kThemes) {
    const std::string folder = kPrefix + std::string(theme) + "/";
    engine::Prefabs::Register(folder + "Stone", BuildStone);
    engine::Prefabs::Register(folder + "SideAttacker", BuildSideAttacker);
  }
}
