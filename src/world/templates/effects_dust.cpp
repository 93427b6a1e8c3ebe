#include "world/templates/effects_dust.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"

namespace {

constexpr const char* kSheet = "Sprites/Effects/Dust";

// Waits with nothing to play; the trigger plays the puff from its first frame, even mid-puff, and the
// puff then waits again. The pool hands the object out again 0.25 s later, when the puff is over.
std::shared_ptr<const engine::AnimatorController> MakeController(const std::string& trigger) {
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", static_cast<const engine::SpriteAnimation*>(nullptr));
  controller->AddState("Puff", std::string(kSheet) + "@" + trigger);
  controller->AddTrigger(trigger);
  engine::AnimatorTransition& start = controller->AddAnyStateTransition("Puff").OnTrigger(trigger);
  start.canTransitionToSelf = true;
  controller->AddTransition("Puff", "Idle").AfterEnd();
  return controller;
}

engine::GameObject* BuildDust(const char* name, const std::shared_ptr<const engine::AnimatorController>& controller) {
  engine::GameObject* root = engine::GameObject::Create(name, nullptr, false);
  engine::GameObject* puff = engine::GameObject::Create("Puff", &root->transform());
  auto* renderer = puff->AddComponent<engine::SpriteRenderer>();
  renderer->SetSortingLayerName("Effect");
  puff->AddComponent<engine::Animator>()->SetController(controller);
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterDustEffectPrefabs() {
  engine::Prefabs::Register("Prefabs/Effects/DustOnJump", [](const std::string&) {
    static const auto controller = MakeController("dust");
    return BuildDust("DustOnJump", controller);
  });
  engine::Prefabs::Register("Prefabs/Effects/DustOnMove", [](const std::string&) {
    static const auto controller = MakeController("dustm");
    return BuildDust("DustOnMove", controller);
  });
}
