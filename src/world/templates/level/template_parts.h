#pragma once
// Small pieces every level template is made of: a root named by its pool key, sprite children, box
// colliders, and animator controllers shared by every object built from one template.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/vec.h"

namespace engine {
class AnimatorController;
class BoxCollider2D;
class GameObject;
class SpriteRenderer;
}  // namespace engine

namespace level_templates {

// The eight map themes, in `eMapTheme` order (1..8); also the folder names of their templates.
inline constexpr std::string_view kThemes[] = {"Underground", "Castle",   "Desert", "Pyramid",
                                               "Roof",        "Skeleton", "Snow",   "Baseball"};

// The object pool's key for a template path: templates are named with it, since the pool reads an
// object's key back from its name.
std::string KeyOf(std::string_view path);
// The segment after `prefix` ("Prefabs/Floor/Castle/Block2" after "Prefabs/Floor/" is "Castle").
std::string SegmentAfter(std::string_view path, std::string_view prefix);

// An inactive root on `layer`; the caller activates it once it is complete, so creation hooks see it whole.
engine::GameObject* NewRoot(std::string_view path, int layer, std::string_view tag = "Untagged");
engine::GameObject* NewChild(engine::GameObject* parent, std::string name, engine::Vec3 localPosition = {});

engine::SpriteRenderer* AddSprite(engine::GameObject* object, std::string_view reference, std::string_view sortingLayer,
                                  int sortingOrder = 0);
engine::BoxCollider2D* AddBox(engine::GameObject* object, engine::Vec2 size, engine::Vec2 offset, bool trigger);

// One controller per key for the whole program, made on first use, as a template asset would be.
std::shared_ptr<const engine::AnimatorController> SharedController(
    const std::string& key, const std::function<std::shared_ptr<engine::AnimatorController>()>& make);
// A controller with a single looping state playing `animationReference`.
std::shared_ptr<const engine::AnimatorController> LoopController(const std::string& state,
                                                                 const std::string& animationReference);
// A resting state and a trigger that plays `triggeredAnimation` once from any state, then rests again.
std::shared_ptr<const engine::AnimatorController> RestAndTriggerController(const std::string& restState,
                                                                           const std::string& restAnimation,
                                                                           const std::string& trigger,
                                                                           const std::string& triggeredAnimation);

}  // namespace level_templates
