#pragma once
// What every hazard needs to know about the character it touches, in one place.
#include "services/bus/noti_param.h"

namespace engine {
class Collider2D;
}
class Player;

namespace hazard_contact {

// The character behind a contact: a collider tagged "Player". The Player is null for a tagged object
// without one, which counts as a character standing upright. Read while the contact is handled, never kept.
struct Touched {
  bool isPlayer = false;
  Player* player = nullptr;
};
Touched Of(engine::Collider2D& other);

// Crouching lets every hazard pass; a dead character cannot be hurt again.
bool CrouchingOrDead(const Player* player);

// Height of the object in slot 0 of a stop-skill post; false when the slot is missing or the object gone.
bool CasterHeight(const NotiParams& parameters, float& height);

// Whether a stop skill cast at `casterY` reaches something at `y`.
inline bool WithinSkillReach(float y, float casterY) {
  float d = y - casterY;
  return (d < 0 ? -d : d) < 10.f;
}

}  // namespace hazard_contact
