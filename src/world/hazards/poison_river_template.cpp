#include <string>

#include "world/game_layers.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "world/hazards/poison_river.h"
#include "world/templates/level/template_parts.h"

namespace {

using namespace level_templates;

constexpr const char* kSheet = "Sprites/Hazards/PoisonRiver";
// Both frames are as wide as the screen; the body tile repeats every 1.44 down.
constexpr float kWidth = 7.2f;
constexpr float kSurfaceHeight = 0.48f;
constexpr float kBodyTile = 1.44f;
constexpr int kBodyTiles = 10;
constexpr float kDepth = kSurfaceHeight + kBodyTile * kBodyTiles;
// The box starts a little under the wave crests, so a touch is a visible dip into the poison.
constexpr float kBoxTop = -0.12f;
// Wider than the screen: nothing standing at a side wall slips past it.
constexpr float kBoxWidth = kWidth + 1.f;

engine::GameObject* BuildPoisonRiver(const std::string& path) {
  engine::GameObject* root = NewRoot(path, GameLayers::Default);
  root->transform().SetPosition({0, PoisonRiver::StartPositionY, 0});
  // Drawn over floors, hazards and the character: whatever it reaches is under the poison.
  engine::GameObject* surface = NewChild(root, "Surface");
  AddSprite(surface, std::string(kSheet) + "#surface0", "Foreground", 1);
  surface->AddComponent<engine::Animator>()->SetController(LoopController("flow", std::string(kSheet) + "@flow"));
  engine::GameObject* body = NewChild(root, "Body", {0, -kSurfaceHeight, 0});
  engine::SpriteRenderer* bodySprite = AddSprite(body, std::string(kSheet) + "#body", "Foreground", 0);
  bodySprite->drawMode = engine::SpriteRenderer::DrawMode::Tiled;
  bodySprite->size = {kWidth, kBodyTile * kBodyTiles};

  // Only the river moves itself; the body has to be dynamic so the trigger also meets static floors.
  AddBox(root, {kBoxWidth, kDepth}, {0, kBoxTop - kDepth / 2}, true);
  auto* rigidbody = root->AddComponent<engine::Rigidbody2D>();
  rigidbody->SetGravityScale(0);
  rigidbody->SetFreezeRotation(true);
  root->AddComponent<PoisonRiver>();
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterPoisonRiverTemplate() { engine::Prefabs::Register(PoisonRiver::PrefabPath, BuildPoisonRiver); }
