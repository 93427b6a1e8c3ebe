#pragma once
// The 2D physics world (Box2D) as an engine subsystem. Each fixed step it moves game-side transform
// changes into the world, steps it, writes the bodies back to their transforms, and then hands the
// contact reports of the step to the behaviours of both objects. A time scale of 0 takes no steps.
// Before a frame is drawn it tells the renderer to draw each body between its last two steps, since
// the 0.02 s step does not divide a 30 fps frame; transforms keep the stepped positions.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/app/subsystem.h"
#include "engine/math/vec.h"
#include "engine/physics/contact_reports.h"
#include "engine/scene/layers.h"

class b2Body;
class b2World;

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point{};
  Vec2 normal{};
  float distance = 0;
  GameObject* gameObject() const;
  Transform* transform() const;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D : public Subsystem {
 public:
  static constexpr float kGravity = -9.81f;
  // Transform and body positions closer than this are the same place.
  static constexpr float kPositionEpsilon = 1e-5f;
  static constexpr unsigned kAllLayers = ~0u;
  static constexpr unsigned kDefaultRaycastLayers = ~Layers::Mask(Layers::IgnoreRaycast);

  Physics2D();
  ~Physics2D() override;
  int order() const override { return -100; }
  void FixedStep(float dt) override;
  // Bodies are drawn at their interpolated positions; their transforms stay where the steps put them.
  void BeforeRender() override;

  // How far scaled time has run past the last physics step, as a fraction of a step (0..1).
  static float StepFraction();

  // The physics of the current engine, created on first use.
  static Physics2D& Get();

  // The first collider on a layer of `layerMask` along the ray. A collider that contains the origin is hit
  // at distance 0. Triggers count unless queriesHitTriggers is off.
  static RaycastHit2D Raycast(Vec2 origin, Vec2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              unsigned layerMask = kDefaultRaycastLayers);
  // The first collider on a layer of `layerMask` that contains the point.
  static Collider2D* OverlapPoint(Vec2 point, unsigned layerMask = kDefaultRaycastLayers);
  static bool queriesHitTriggers;

  // The project's layer collision matrix, set at start-up: every world starts from it, and setting it
  // also resets the current engine's world to it. All pairs collide by default.
  static void IgnoreLayerCollisionByDefault(int layerA, int layerB, bool ignore = true);
  static void ResetDefaultLayerCollisionMatrix();
  // This world's own matrix; a change reaches only this engine, and Reset returns it to the project's.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const { return layers_.Ignores(layerA, layerB); }
  void ResetLayerCollisionMatrix();

  // Brings the world up to date with transforms the game moved since the last step.
  void SyncTransforms();
  int colliderCount() const { return static_cast<int>(colliders_.size()); }
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  b2World& world() { return *world_; }
  // Colliders looked at by body activations and removals in this world: each should cost the colliders
  // of its own object and those below it, however many the world holds.
  uint64_t bodyColliderVisits() const { return bodyColliderVisits_; }

  // Bookkeeping called by the components.
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  void RebuildCollider(Collider2D& collider);
  void AddBody(Rigidbody2D& body);
  void RemoveBody(Rigidbody2D& body);

 private:
  void AttachFixture(Collider2D& collider);
  void DetachFixture(Collider2D& collider);
  void WriteBodiesToTransforms();
  // MovePosition: the velocity that reaches the target is held for one step, then the body's own returns.
  void BeginMoves(float dt);
  void EndMoves();
  void WarnIfRidden(Rigidbody2D& rb);
  Rigidbody2D* FindBodyFor(const Collider2D& collider) const;
  // Puts on `body` the colliders of `object` and below it that ride no nearer body.
  void AttachSubtree(GameObject& object, Rigidbody2D& body);
  static void LinkToBody(Collider2D& collider, Rigidbody2D& body);
  static void UnlinkFromBody(Collider2D& collider);

  void RefilterContacts();

  std::unique_ptr<b2World> world_;
  LayerCollisionMatrix layers_;
  ContactReports reports_{layers_};
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  // Transform and layer clocks at the last SyncTransforms; a new world has synced nothing yet.
  uint64_t syncedClock_ = ~uint64_t{0};
  uint64_t syncedLayerClock_ = ~uint64_t{0};
  uint64_t bodyColliderVisits_ = 0;
};

}  // namespace engine
