/*
 * Builds the gas vents, the warning sign and the dropping monster from shared template parts and
 * the layout constants. Each builder starts from an inactive root, adds its colliders, pictures
 * and effects, then its behaviour component if it has one, and activates the root last. That order
 * matters because the behaviours pick up their sibling parts at creation.
 */
#include "world/templates/level/hazard_templates.h"

#include <string>

#include "world/game_layers.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/prefab_registry.h"
#include "world/hazards/poison_gas.h"
#include "world/hazards/toxic_mon.h"
#include "world/templates/level/template_parts.h"

namespace {

using namespace level_templates;

constexpr const char* kGasSheet = "Sprites/Hazards/PoisonGas";

// Acid green fading to the dark poison purple, as every theme draws poison.
void SetUpGas(engine::ParticleSystem& gas, const GasVentLayout& vent) {
  gas.sprite = engine::Sprites::Load(std::string(kGasSheet) + "#gas2");
  // At 24 particles a second living at most 0.9 seconds, about 22 are alive at once, so the cap
  // leaves room for roughly double the rate.
  gas.maxParticles = 48;
  gas.rateOverTime = 24;
  gas.direction = {1, 0.1f};
  gas.coneAngle = 12;
  gas.startSpeed = {0.3f, 0.6f};
  gas.startLifetime = {0.6f, 0.9f};
  gas.startSize = {0.24f, 0.44f};
  gas.startColor = engine::Color::FromRgba8(150, 235, 70, 230);
  gas.colorOverLifetime = true;
  gas.endColor = engine::Color::FromRgba8(96, 44, 120, 0);
  gas.velocityOverLifetime = {vent.gasDriftX, 0.25f, 0};
  gas.SetSortingLayerName("Effect");
}

// PoisonGas joins here (it takes the box and the particle system of the child "Gas" at creation).
engine::GameObject* BuildGasVent(const GasVentLayout& vent) {
  engine::GameObject* root = NewRoot(vent.path, GameLayers::Enemy);
  // A box is centred on its offset, so half the length puts its near edge on the wall: the short
  // vent's 2.0 box is centred at x = 1 and spans 0 to 2.
  AddBox(root, {vent.blastLength, vent.blastHeight}, {vent.blastLength / 2, 0}, true);
  engine::GameObject* look = NewChild(root, "Vent");
  AddSprite(look, std::string(kGasSheet) + "#" + vent.frame, "Object");
  engine::GameObject* gas = NewChild(root, "Gas", {vent.nozzleX, 0, 0});
  SetUpGas(*gas->AddComponent<engine::ParticleSystem>(), vent);
  root->AddComponent<PoisonGas>();
  root->SetActive(true);
  return root;
}

// No collider: the sign only warns. SideAttackerSpot plays its state "signal" and fades its sprite.
engine::GameObject* BuildSignal(const std::string& path) {
  const std::string sheet = "Sprites/Hazards/SideAttackerSignal";
  engine::GameObject* root = NewRoot(path, engine::Layers::Default);
  AddSprite(root, sheet + "#sign0", "Effect");
  auto controller = SharedController("SideAttackerSignal", [&] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("signal", sheet + "@signal");
    c->AddTrigger("signal");
    // No transition leads back out of "signal"; firing the trigger again restarts it.
    c->AddAnyStateTransition("signal").OnTrigger("signal").canTransitionToSelf = true;
    return c;
  });
  root->AddComponent<engine::Animator>()->SetController(controller);
  root->SetActive(true);
  return root;
}

// ToxicMon joins here (it reads the box's size at creation).
engine::GameObject* BuildToxicMon(const std::string& path) {
  const std::string sheet = "Sprites/Hazards/ToxicMon";
  engine::GameObject* root = NewRoot(path, GameLayers::Enemy);
  AddBox(root, kToxicMon.boxSize, kToxicMon.boxOffset, true);
  // The root hangs 1.1 above the floor, so the picture drops by that much to stand on it. The box,
  // centred at -0.5 and 1.2 high, spans -1.1 to 0.1 and shares the same foot line.
  engine::GameObject* look = NewChild(root, "Look", {0, -kToxicMon.standHeight, 0});
  AddSprite(look, sheet + "#mon0", "Object");
  look->AddComponent<engine::Animator>()->SetController(
      RestAndTriggerController("idle", sheet + "@idle", "drop", sheet + "@drop"));
  root->AddComponent<ToxicMon>();
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterHazardTemplates() {
  // Capturing the layout by reference is sound because kGasVents has static storage and outlives
  // the loop. The requested path goes unused, as the layout holds its own.
  for (const GasVentLayout& vent : kGasVents)
    engine::Prefabs::Register(vent.path, [&vent](const std::string&) { return BuildGasVent(vent); });
  engine::Prefabs::Register(kSignalPath, BuildSignal);
  engine::Prefabs::Register(kToxicMonPath, BuildToxicMon);
}
