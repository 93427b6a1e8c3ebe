#pragma once
// Colliders give an object a shape in the physics world. A collider takes part while it is enabled and
// its object is active; it rides the Rigidbody2D on its own object or the nearest ancestor, and without
// one it is a static collider that follows its transform when the game moves it (the world never moves
// it, and while its transform and the ones above it stay put it costs a step nothing). A collider
// riding a body on an ancestor keeps the place it had on that body when it joined.
// Size, offset and trigger changes rebuild the shape at once; the transform's scale applies to the box.
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

class b2Body;
class b2Fixture;
class b2PolygonShape;

namespace engine {

class Physics2D;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // The body this collider rides, or null while it is static or out of the world.
  Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
  // True while the collider is in the physics world.
  bool inWorld() const { return fixture_ != nullptr; }
  // World-space box around the shape as it stands in the world (empty while out of it).
  Rect bounds() const;
  bool OverlapPoint(Vec2 worldPoint) const;

  void OnEnable() override;
  void OnDisable() override;

 protected:
  // The shape in the collider's own space, scale applied, before it is placed on the body.
  virtual void BuildShape(b2PolygonShape& shape, Vec2 center, float angleRadians, Vec2 scale) const = 0;
  // Rebuilds the shape after a field that shapes it changed.
  void ShapeChanged();

 private:
  friend class Physics2D;
  bool isTrigger_ = false;
  Vec2 offset_{};
  float friction_ = 0.4f;
  float bounciness_ = 0;

  // Physics bookkeeping, owned by Physics2D.
  b2Fixture* fixture_ = nullptr;
  b2Body* staticBody_ = nullptr;
  Rigidbody2D* rigidbody_ = nullptr;
  // Neighbours in the list of colliders riding rigidbody_, so a body leaving visits only its own.
  Collider2D* prevOnBody_ = nullptr;
  Collider2D* nextOnBody_ = nullptr;
  int worldIndex_ = -1;
  int syncedLayer_ = 0;
  Vec2 syncedPosition_{};
  float syncedAngle_ = 0;
  Vec2 syncedScale_{1, 1};
  uint64_t syncedClock_ = 0;  // transform clock when the static body last matched the transform
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void BuildShape(b2PolygonShape& shape, Vec2 center, float angleRadians, Vec2 scale) const override;

 private:
  Vec2 size_{1, 1};
};

}  // namespace engine
