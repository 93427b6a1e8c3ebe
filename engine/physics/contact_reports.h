#pragma once
// Box2D tells us about contacts in the middle of its step, when the world is locked and game code must
// not run. These reports are queued here with weak handles and handed out after the step; a report whose
// collider died in the meantime is dropped. Contacts that end outside a step (a collider switched off or
// its object deactivated) are queued the same way and go out after the next step.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/math/vec.h"
#include "engine/physics/layer_collision_matrix.h"
#include "engine/scene/handle.h"

namespace engine {

class Collider2D;

class ContactReports : public b2ContactListener, public b2ContactFilter {
 public:
  // The matrix is its world's, which owns both.
  explicit ContactReports(const LayerCollisionMatrix& layers);

  // b2ContactFilter: the layer collision matrix.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  // b2ContactListener.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  // Hands out everything gathered since the last call, then trigger stays for overlaps older than this step.
  void Deliver();
  // Forgets trigger overlaps involving a world that is going away.
  void Clear();

 private:
  enum class Kind : uint8_t { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
  struct Report {
    Kind kind;
    Handle<Collider2D> a, b;
    Vec2 point, normal, relativeVelocity;  // normal from a to b, velocity of b relative to a
  };
  struct Overlap {
    b2Contact* contact;
    Handle<Collider2D> a, b;
    bool fresh;  // began in the step being reported; its first stay comes one step later
    bool trigger;
  };
  void DeliverReport(const Report& report);
  void DeliverStay(const Overlap& overlap);

  const LayerCollisionMatrix& layers_;
  std::vector<Report> pending_, delivering_;
  std::vector<Overlap> overlaps_, stays_;
};

}  // namespace engine
