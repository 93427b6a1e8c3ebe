#pragma once
// The two level objects each map theme draws its own way: "Prefabs/LevelObjects/<Theme>/Stone" (tag
// "Stone", layer "Enemy", a solid box on a falling body, an animator with the trigger "Block") and
// "Prefabs/LevelObjects/<Theme>/SideAttacker" (the theme's missile: layer "Enemy", a trigger box led by
// its nose, a kinematic body for the knock-away, its picture under the child "Look").

#include "engine/math/vec.h"

namespace level_templates {

struct StoneLayout {
  engine::Vec2 boxSize;  // the whole 18-pixel block, so it rests on the floor where it is drawn
};
inline constexpr StoneLayout kStone{{0.72f, 0.72f}};

struct SideAttackerLayout {
  engine::Vec2 boxSize;
  // Towards the nose while the missile flies left, as drawn; the missile mirrors it for the other way.
  engine::Vec2 boxOffset;
};
inline constexpr SideAttackerLayout kSideAttacker{{0.64f, 0.36f}, {-0.08f, 0.f}};

}  // namespace level_templates

void RegisterThemeObjectTemplates();
