#include "engine/physics/contact_reports.h"

#include <algorithm>

#include "engine/physics/box2d_glue.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

using namespace box2d_glue;

// Calls `hook` on the live behaviours of the collider's object and, when the body sits on an ancestor,
// on those of the body's object too. Hooks may add components, so walk by index.
template <class Hook>
void ForEachReceiver(Collider2D& collider, Hook hook) {
  auto visit = [&](GameObject& object) {
    for (size_t i = 0; i < object.components().size(); ++i) {
      Behaviour* b = object.components()[i]->asBehaviour();
      if (b && b->isActiveAndEnabled()) hook(*b);
    }
  };
  GameObject& own = collider.gameObject();
  visit(own);
  if (Rigidbody2D* rb = collider.attachedRigidbody(); rb && &rb->gameObject() != &own) visit(rb->gameObject());
}

}  // namespace

ContactReports::ContactReports(const LayerCollisionMatrix& layers) : layers_(layers) {
  // Sized for a busy level; steady play then never grows them.
  pending_.reserve(128);
  delivering_.reserve(128);
  overlaps_.reserve(64);
  stays_.reserve(64);
}

bool ContactReports::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  Collider2D* ca = ColliderOf(a);
  Collider2D* cb = ColliderOf(b);
  if (!ca || !cb) return false;
  return !layers_.Ignores(ca->gameObject().layer(), cb->gameObject().layer());
}

void ContactReports::BeginContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  Report r{trigger ? Kind::TriggerEnter : Kind::CollisionEnter, a->handle<Collider2D>(), b->handle<Collider2D>(),
           {}, {}, {}};
  overlaps_.push_back({contact, r.a, r.b, true, trigger});
  if (!trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    r.normal = ToVec(wm.normal);
    r.point = n > 1 ? ToVec(0.5f * (wm.points[0] + wm.points[1])) : ToVec(wm.points[0]);
    b2Body* ba = contact->GetFixtureA()->GetBody();
    b2Body* bb = contact->GetFixtureB()->GetBody();
    r.relativeVelocity = ToVec(bb->GetLinearVelocity() - ba->GetLinearVelocity());
  }
  pending_.push_back(std::move(r));
}

void ContactReports::EndContact(b2Contact* contact) {
  // Box2D frees the contact after this call, so its overlap goes first, whatever else is known of it.
  auto it = std::find_if(overlaps_.begin(), overlaps_.end(), [contact](const Overlap& o) { return o.contact == contact; });
  bool wasOverlap = it != overlaps_.end();
  if (wasOverlap) {
    *it = std::move(overlaps_.back());
    overlaps_.pop_back();
  }
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  if (!wasOverlap && trigger) return;  // never reported as begun, so it does not end either
  pending_.push_back({trigger ? Kind::TriggerExit : Kind::CollisionExit, a->handle<Collider2D>(), b->handle<Collider2D>(),
                      {}, {}, {}});
}

void ContactReports::DeliverReport(const Report& r) {
  Collider2D* a = r.a.get();
  Collider2D* b = r.b.get();
  if (!a || !b) return;
  switch (r.kind) {
    case Kind::CollisionEnter:
    case Kind::CollisionExit: {
      bool enter = r.kind == Kind::CollisionEnter;
      Collision2D toA{b, &b->gameObject(), b->attachedRigidbody(), a, r.point, r.normal, r.relativeVelocity};
      ForEachReceiver(*a, [&](Behaviour& h) { enter ? h.OnCollisionEnter2D(toA) : h.OnCollisionExit2D(toA); });
      // The first side's hooks may have destroyed or switched off the second; the handle still guards it.
      if (!r.b.alive() || !r.a.alive()) return;
      Collision2D toB{a, &a->gameObject(), a->attachedRigidbody(), b, r.point, -r.normal, -r.relativeVelocity};
      ForEachReceiver(*b, [&](Behaviour& h) { enter ? h.OnCollisionEnter2D(toB) : h.OnCollisionExit2D(toB); });
      break;
    }
    case Kind::TriggerEnter:
      ForEachReceiver(*a, [&](Behaviour& h) { h.OnTriggerEnter2D(*b); });
      if (r.a.alive() && r.b.alive()) ForEachReceiver(*b, [&](Behaviour& h) { h.OnTriggerEnter2D(*a); });
      break;
    case Kind::TriggerExit:
      ForEachReceiver(*a, [&](Behaviour& h) { h.OnTriggerExit2D(*b); });
      if (r.a.alive() && r.b.alive()) ForEachReceiver(*b, [&](Behaviour& h) { h.OnTriggerExit2D(*a); });
      break;
  }
}

void ContactReports::Deliver() {
  // Hooks switch colliders off, which ends contacts and queues more reports; those wait for the next step.
  delivering_.swap(pending_);
  stays_.clear();
  for (Overlap& o : overlaps_) {
    if (!o.fresh) stays_.push_back(o);
    o.fresh = false;
  }
  for (const Report& r : delivering_) DeliverReport(r);
  delivering_.clear();
  for (const Overlap& o : stays_) {
    // An overlap ended by an earlier hook in this hand-out gets no stay.
    bool still = std::any_of(overlaps_.begin(), overlaps_.end(), [&](const Overlap& live) { return live.contact == o.contact; });
    if (still) DeliverStay(o);
  }
  stays_.clear();
}

void ContactReports::DeliverStay(const Overlap& o) {
  Collider2D* a = o.a.get();
  Collider2D* b = o.b.get();
  if (!a || !b) return;
  if (o.trigger) {
    ForEachReceiver(*a, [&](Behaviour& h) { h.OnTriggerStay2D(*b); });
    if (o.a.alive() && o.b.alive()) ForEachReceiver(*b, [&](Behaviour& h) { h.OnTriggerStay2D(*a); });
    return;
  }
  // A collision stay describes the contact as it is now, so it is read afresh from the live contact.
  b2WorldManifold wm;
  o.contact->GetWorldManifold(&wm);
  int n = o.contact->GetManifold()->pointCount;
  Vec2 normal = ToVec(wm.normal);
  Vec2 point = n > 1 ? ToVec(0.5f * (wm.points[0] + wm.points[1])) : ToVec(wm.points[0]);
  Vec2 velocity = ToVec(o.contact->GetFixtureB()->GetBody()->GetLinearVelocity() -
                        o.contact->GetFixtureA()->GetBody()->GetLinearVelocity());
  Collision2D toA{b, &b->gameObject(), b->attachedRigidbody(), a, point, normal, velocity};
  ForEachReceiver(*a, [&](Behaviour& h) { h.OnCollisionStay2D(toA); });
  if (!o.a.alive() || !o.b.alive()) return;
  Collision2D toB{a, &a->gameObject(), a->attachedRigidbody(), b, point, -normal, -velocity};
  ForEachReceiver(*b, [&](Behaviour& h) { h.OnCollisionStay2D(toB); });
}

void ContactReports::Clear() {
  pending_.clear();
  overlaps_.clear();
}

}  // namespace engine
