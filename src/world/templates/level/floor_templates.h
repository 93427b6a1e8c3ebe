#pragma once
// The floors of every map theme: "Prefabs/Floor/<Theme>/Floor" (the plain floor, the full 7.2-unit
// width), "SmallFloor", "DoubleSmallFloor" and the decoration blocks "Block1".."Block3" that the floor
// decorator lays under the plain floor. Every floor stands on the layer "Floor" with a solid box whose top
// edge is the walking line, the object's origin.

#include "engine/math/vec.h"

namespace level_templates {

struct FloorShape {
  const char* key;    // the last segment of the template path
  const char* frame;  // frame of the theme's "Sprites/Maps/<Theme>" sheet
  float width;        // world units, the collider's and the sprite's
  // Where the floor decorator lays its blocks; a width of 0 leaves the floor undecorated.
  float decorationCenterX;
  float decorationWidth;
};

// The three floor shapes, plain floor first.
extern const FloorShape kFloorShapes[3];
// How far the floor's body reaches below its walking line (the 12-pixel blocks).
inline constexpr float kFloorDepth = 0.48f;
// The decorator centres its blocks this far below the walking line, so their tops meet it.
inline constexpr float kBlockCenterY = -0.25f;
inline constexpr int kBlockVariants = 3;

}  // namespace level_templates

void RegisterFloorTemplates();
