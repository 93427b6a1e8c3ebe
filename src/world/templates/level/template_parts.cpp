/*
 * Supplies the steps the template builders share: naming and creating objects, attaching sprites
 * and boxes, and handing out animator controllers. Objects are assembled piece by piece on an
 * inactive root, while controllers come from one cache keyed by text. The two controller recipes
 * build their key from all their arguments, so equal requests share a controller and different
 * ones stay apart.
 */
#include "world/templates/level/template_parts.h"

#include <map>

#include "foundation/pool/object_pool.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace level_templates {

std::string KeyOf(std::string_view path) { return std::string(Oakhollow::ObjectPool::TemplateKey(path)); }

std::string SegmentAfter(std::string_view path, std::string_view prefix) {
  // A path shorter than the prefix also ends here, since substr clamps its length; past this check
  // the next substr cannot start out of range.
  if (path.substr(0, prefix.size()) != prefix) return {};
  std::string_view rest = path.substr(prefix.size());
  // With no further slash, find returns npos and the whole remainder is the segment.
  return std::string(rest.substr(0, rest.find('/')));
}

engine::GameObject* NewRoot(std::string_view path, int layer, std::string_view tag) {
  engine::GameObject* root = engine::GameObject::Create(KeyOf(path), nullptr, false);
  root->SetLayer(layer);
  root->SetTag(std::string(tag));
  return root;
}

engine::GameObject* NewChild(engine::GameObject* parent, std::string name, engine::Vec3 localPosition) {
  // The layer is copied once, so set the parent's layer before adding children; a later change on
  // the parent is not passed down by this code.
  engine::GameObject* child = engine::GameObject::Create(std::move(name), &parent->transform());
  // Rays and contacts ask the child's layer too.
  child->SetLayer(parent->layer());
  child->transform().SetLocalPosition(localPosition);
  return child;
}

engine::SpriteRenderer* AddSprite(engine::GameObject* object, std::string_view reference, std::string_view sortingLayer,
                                  int sortingOrder) {
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->SetSprite(reference);
  renderer->SetSortingLayerName(sortingLayer);
  renderer->sortingOrder = sortingOrder;
  return renderer;
}

engine::BoxCollider2D* AddBox(engine::GameObject* object, engine::Vec2 size, engine::Vec2 offset, bool trigger) {
  auto* box = object->AddComponent<engine::BoxCollider2D>();
  box->SetSize(size);
  box->SetOffset(offset);
  box->SetIsTrigger(trigger);
  return box;
}

std::shared_ptr<const engine::AnimatorController> SharedController(
    const std::string& key, const std::function<std::shared_ptr<engine::AnimatorController>()>& make) {
  // The cache holds a reference to each controller for the rest of the program, so one outlives
  // the objects that use it.
  static std::map<std::string, std::shared_ptr<const engine::AnimatorController>> controllers;
  auto& controller = controllers[key];
  // On a hit `make` is not called, even if it would build something else, so a key must name
  // everything its recipe depends on.
  if (!controller) controller = make();
  return controller;
}

std::shared_ptr<const engine::AnimatorController> LoopController(const std::string& state,
                                                                 const std::string& animationReference) {
  // The reference is part of the key because state names repeat: "fly" serves the cowboy's shot
  // and every theme's missile, each with its own sheet.
  return SharedController(state + "|" + animationReference, [&] {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState(state, animationReference);
    return controller;
  });
}

std::shared_ptr<const engine::AnimatorController> RestAndTriggerController(const std::string& restState,
                                                                           const std::string& restAnimation,
                                                                           const std::string& trigger,
                                                                           const std::string& triggeredAnimation) {
  return SharedController(restState + "|" + restAnimation + "|" + trigger + "|" + triggeredAnimation, [&] {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState(restState, restAnimation);
    controller->AddState(trigger, triggeredAnimation);
    controller->AddTrigger(trigger);
    // A blow during the flash plays it again from its first frame.
    controller->AddAnyStateTransition(trigger).OnTrigger(trigger).canTransitionToSelf = true;
    // The triggered state gives way to rest only once its animation has ended.
    controller->AddTransition(trigger, restState).AfterEnd();
    return controller;
  });
}

}  // namespace level_templates
