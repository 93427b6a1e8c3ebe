#pragma once
// A body driven by the physics world: dynamic (gravity, velocity, contacts) or kinematic (moves only by
// its velocity or by the game). The transform follows the body after each step; moving the transform
// from game code teleports the body before the next one. Values set while the body is out of the world
// are kept and applied when it comes back; so is the velocity it had when it left, so a pooled object
// that must start still sets its velocity when it is taken out again.
// Contacts need a dynamic body on at least one side (static and kinematic colliders never meet), so a
// moving trigger that must notice static colliders takes a dynamic body with a gravity scale of 0.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

class b2Body;

namespace engine {

class Physics2D;

enum class RigidbodyType2D { Dynamic, Kinematic };
enum class ForceMode2D { Force, Impulse };

class Rigidbody2D : public Component {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return type_; }
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return type_ == RigidbodyType2D::Kinematic; }
  void SetKinematic(bool kinematic) { SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // Gravity on this body is the world's gravity (-9.81 down) times this.
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  float mass() const { return mass_; }
  void SetMass(float mass);
  // Linear damping.
  float drag() const { return drag_; }
  void SetDrag(float drag);

  // The body's position in the world (the transform's while out of it).
  Vec2 position() const;
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  bool inWorld() const { return body_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Physics2D;
  void ApplyMass();

  RigidbodyType2D type_ = RigidbodyType2D::Dynamic;
  Vec2 velocity_{};
  float angularVelocity_ = 0;  // degrees per second
  float gravityScale_ = 1;
  bool freezeRotation_ = false;
  float mass_ = 1;
  float drag_ = 0;

  b2Body* body_ = nullptr;
  int worldIndex_ = -1;
  Vec2 syncedPosition_{};
  float syncedAngle_ = 0;
};

}  // namespace engine
