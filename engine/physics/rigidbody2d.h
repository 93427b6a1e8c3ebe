#pragma once
// A body driven by the physics world: dynamic (gravity, velocity, contacts) or kinematic (moves only by
// its velocity or by MovePosition). The transform follows the body after each step. Moving the transform
// from game code teleports the body before the next one: nothing is swept along the way, so what stands
// on a teleported floor stays behind (MovePosition is the move that carries it; a kinematic body
// teleported from under a rider says so in the log, once). Values set while the body is out of the
// world are kept and applied when it comes back; the motion it had when it left is not, so an object
// taken out of a pool starts still unless the game gives it a velocity.
// Contacts need a dynamic body on at least one side (static and kinematic colliders never meet), so a
// moving trigger that must notice static colliders takes a dynamic body with a gravity scale of 0.
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/scene/component.h"

class b2Body;

namespace engine {

class Collider2D;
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
  // Where the body is drawn this frame: between its last two steps, as far as time has run past the
  // last one, so motion is even at any frame rate. A body the game moved since that step is drawn where
  // it was put. A camera following a body follows this, or the body shakes on screen.
  Vec2 interpolatedPosition() const;
  // Reaches `target` at the end of the next physics step by a velocity held for that step only, so
  // what rides the body is carried by friction and contact. The last call before a step wins; after the
  // step the body has its own velocity again. Meant for kinematic bodies moved from the per-step hook
  // (called per frame, the whole frame's move falls into one step, which riders feel as a jolt); a
  // dynamic body still feels gravity and contacts on the way. A target farther than a step may travel
  // (kMaxMoveDistance) is a teleport, as is any move while the body is out of the world.
  void MovePosition(Vec2 target);
  static constexpr float kMaxMoveDistance = 2.f;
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

  bool movePending_ = false;
  bool moving_ = false;  // inside the step that carries out the move
  Vec2 moveTarget_{};
  Vec2 ownVelocity_{};  // what the body goes back to after a move
  bool warnedTeleport_ = false;

  b2Body* body_ = nullptr;
  Collider2D* firstCollider_ = nullptr;  // the colliders riding this body, linked through them
  int worldIndex_ = -1;
  Vec2 syncedPosition_{};
  float syncedAngle_ = 0;
  uint64_t syncedClock_ = 0;  // transform clock when the body last matched the transform
  Vec2 previousPosition_{};  // before the last step: where drawing starts between two steps
};

}  // namespace engine
