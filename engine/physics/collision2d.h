#pragma once
// What a behaviour is told about a contact. Reports are gathered during the physics step and handed out
// after it, so the pointers stay valid for the whole call (destruction waits for the end of the frame).
#include "engine/math/vec.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

struct Collision2D {
  // The other side of the contact.
  Collider2D* collider = nullptr;
  GameObject* gameObject = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // null for a static collider
  // This behaviour's own side.
  Collider2D* otherCollider = nullptr;
  // Where the contact began, with the normal pointing from this side towards the other.
  Vec2 point{};
  Vec2 normal{};
  // The other side's velocity relative to ours when the contact began (zero for an ending contact).
  Vec2 relativeVelocity{};
};

}  // namespace engine
