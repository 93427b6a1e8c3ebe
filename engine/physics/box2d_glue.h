#pragma once
// What the physics files share about Box2D: vector conversions, the collider behind a fixture, and the
// physics world of the running engine (null during teardown, when components outlive it).
#include <box2d/box2d.h>

#include "engine/app/engine.h"
#include "engine/math/vec.h"
#include "engine/physics/physics2d.h"

namespace engine {

class Collider2D;

namespace box2d_glue {

constexpr float kDeg2Rad = 3.14159265358979f / 180.f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 ToVec(const b2Vec2& v) { return {v.x, v.y}; }
inline Collider2D* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}
inline Physics2D* LivePhysics() {
  Engine* e = Engine::Current();
  return e ? e->FindSubsystem<Physics2D>() : nullptr;
}

}  // namespace box2d_glue
}  // namespace engine
