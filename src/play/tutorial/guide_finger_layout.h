#pragma once
// Where the lesson puts the finger's holder, in the holder's canvas units (guide_finger.h), or on the
// character.
#include "engine/math/vec.h"

namespace guide_finger_layout {

// The floor above the character on 1F: the tap jumps through it.
inline constexpr engine::Vec2 kJump{0, 488};
// The crouch step points at the same floor.
inline constexpr float kHoldHeight = 490;
// The hop and the drop are swipes of the character itself: the fingertip touches its lowest row, this far
// above its feet in world units, and follows it.
inline constexpr engine::Vec3 kOnCharacter{0, 0.1f, 0};

}  // namespace guide_finger_layout
