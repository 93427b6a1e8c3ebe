#include "world/player/character_looks.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"

namespace {

struct LookEntry {
  const char* templateName;  // the object's name, as the hitter's bat lookup expects
  const char* sheet;         // under "Sprites/Characters/"
};

constexpr LookEntry kLooks[] = {
    {"Pelko", "Pelko"},     {"BlackGirl", "BlackGirl"}, {"Black", "Black"},   {"WhiteGirl", "WhiteGirl"},
    {"White", "White"},     {"BaseballPlayer", "Hitter"}, {"Pierrot", "Pierrot"}, {"Cowboy", "Cowboy"},
    {"Dracula", "Dracula"}, {"Indian", "Indian"},        {"Knight", "Knight"},   {"Mummy", "Mummy"},
    {"Nacho", "Nacho"},     {"Ninja", "Ninja"},          {"Pig", "Pig"},         {"Thai", "Thai"},
    {"Viking", "Viking"},   {"Zombie", "Zombie"},        {"Eskimo", "Eskimo"},   {"Skull", "Skull"},
};

// Poses by "StateId"; the order is the value.
constexpr const char* kPoses[] = {"stand", "crouch", "air"};

// Looks sit above floors and level objects; the bat is drawn just behind the body.
constexpr const char* kSortingLayer = "Player";
constexpr int kBodyOrder = 10;
constexpr int kBatOrder = 9;

std::shared_ptr<const engine::AnimatorController> MakeController(const std::string& sheetPath) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddInteger("StateId", 0);
  for (int id = 0; id < 3; ++id) {
    controller->AddState(kPoses[id], sheetPath + "@" + kPoses[id]);
    controller->AddAnyStateTransition(kPoses[id]).WhenEquals("StateId", id);
  }
  return controller;
}

engine::GameObject* BuildLook(const LookEntry& entry) {
  const std::string sheetPath = std::string("Sprites/Characters/") + entry.sheet;
  // One controller per look, shared by every instance, as a template's would be.
  static std::shared_ptr<const engine::AnimatorController> controllers[std::size(kLooks)];
  auto& controller = controllers[&entry - kLooks];
  if (!controller) controller = MakeController(sheetPath);

  engine::GameObject* look = engine::GameObject::Create(entry.templateName, nullptr, false);
  auto* body = look->AddComponent<engine::SpriteRenderer>();
  body->SetSprite(sheetPath + "#stand");
  body->SetSortingLayerName(kSortingLayer);
  body->sortingOrder = kBodyOrder;
  auto* animator = look->AddComponent<engine::Animator>();
  animator->SetController(controller);

  if (std::string_view(entry.sheet) == "Hitter") {
    // Held over the shoulder behind the body, ready for the swing.
    engine::GameObject* bat = engine::GameObject::Create("Bat", &look->transform());
    bat->transform().SetLocalPosition({0.2f, 0.2f, 0});
    bat->transform().SetLocalEulerAngles({0, 0, -25});
    auto* batRenderer = bat->AddComponent<engine::SpriteRenderer>();
    batRenderer->SetSprite(sheetPath + "#bat");
    batRenderer->SetSortingLayerName(kSortingLayer);
    batRenderer->sortingOrder = kBatOrder;
  }
  look->SetActive(true);
  return look;
}

}  // namespace

void RegisterCharacterLooks() {
  for (const LookEntry& entry : kLooks)
    engine::Prefabs::Register(std::string("Prefabs/Characters/") + entry.templateName,
                              [&entry](const std::string&) { return BuildLook(entry); });
}
