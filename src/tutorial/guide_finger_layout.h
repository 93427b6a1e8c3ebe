#pragma once
// Where the lesson puts the finger's holder, in the holder's canvas units (guide_finger.h).
#include "engine/math/vec.h"

namespace guide_finger_layout {

// The floor above the character on 1F: the tap jumps through it.
inline constexpr engine::Vec2 kJump{0, 488};
// The crouch step points at the same floor.
inline constexpr float kHoldHeight = 490;
// For the sideways hop on 3F: a quarter unit right of the centre line and about 2.65 units above the
// character's standing height, clear of both coins.
inline constexpr engine::Vec2 kSideMove{25, 585};

}  // namespace guide_finger_layout
