#include "engine/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bitset>
#include <cassert>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/io/log.h"
#include "engine/physics/box2d_glue.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

using namespace box2d_glue;

constexpr float kAngleEpsilon = 1e-4f;  // radians
constexpr float kLongestRay = 1e5f;
static_assert(Rigidbody2D::kMaxMoveDistance <= b2_maxTranslation, "a longer move would be cut short by Box2D");

// The project's setting, written at start-up; each world keeps its own copy.
LayerCollisionMatrix& DefaultLayers() {
  static LayerCollisionMatrix defaults;
  return defaults;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < Layers::Count; }

// The transform's turn about the depth axis, in radians; the only rotation 2D physics knows.
float ZAngle(const Transform& t) {
  float deg = t.eulerAngles().z;
  if (deg > 180.f) deg -= 360.f;
  return deg * kDeg2Rad;
}

float AngleDelta(float a, float b) {
  float d = std::remainder(a - b, 2.f * 3.14159265358979f);
  return std::fabs(d);
}

bool Passes(const Collider2D& c, unsigned mask) {
  int layer = c.gameObject().layer();
  if (!ValidLayer(layer) || !(mask & Layers::Mask(layer))) return false;
  return Physics2D::queriesHitTriggers || !c.isTrigger();
}

class PointQuery : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 point, unsigned mask) : point_(point), mask_(mask) {}
  bool ReportFixture(b2Fixture* fixture) override {
    Collider2D* c = ColliderOf(fixture);
    if (c && Passes(*c, mask_) && fixture->TestPoint(point_)) {
      found = c;
      return false;
    }
    return true;
  }
  Collider2D* found = nullptr;

 private:
  b2Vec2 point_;
  unsigned mask_;
};

class ClosestRay : public b2RayCastCallback {
 public:
  explicit ClosestRay(unsigned mask) : mask_(mask) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = ColliderOf(fixture);
    if (!c || !Passes(*c, mask_)) return -1;  // ignore and go on
    hit = c;
    hitPoint = point;
    hitNormal = normal;
    hitFraction = fraction;
    return fraction;  // only nearer hits from here on
  }
  Collider2D* hit = nullptr;
  b2Vec2 hitPoint{}, hitNormal{};
  float hitFraction = 0;

 private:
  unsigned mask_;
};

// A still kinematic body made only of triggers has nothing to integrate and joins no island (trigger
// contacts bind none), so it may sleep through the steps: a teleport still reaches the broadphase, and
// every dynamic body stays awake, so its overlaps are found as before. A velocity wakes it.
bool IdleTrigger(const b2Body& body) {
  const b2Vec2 v = body.GetLinearVelocity();
  if (v.x != 0 || v.y != 0 || body.GetAngularVelocity() != 0) return false;
  const b2Fixture* f = body.GetFixtureList();
  if (!f) return false;
  for (; f; f = f->GetNext())
    if (!f->IsSensor()) return false;
  return true;
}

}  // namespace

bool Physics2D::queriesHitTriggers = true;

GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

Physics2D::Physics2D() : world_(std::make_unique<b2World>(b2Vec2(0, kGravity))), layers_(DefaultLayers()) {
  world_->SetContactListener(&reports_);
  world_->SetContactFilter(&reports_);
  // Bodies never sleep: a floor that starts moving or is teleported from under a resting body must not
  // leave it asleep in the air.
  world_->SetAllowSleeping(false);
  colliders_.reserve(256);
  bodies_.reserve(32);
  // Box2D grows its broad-phase tree and move buffer, and its fixture blocks, by allocating as more
  // colliders are awake together than ever before; a climb reaches its most only floors in. Grown here,
  // once, by as many colliders as a tower ever has awake, and kept when they go.
  constexpr int kMostAwakeColliders = 512;
  b2BodyDef def;
  b2Body* room = world_->CreateBody(&def);
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  for (int i = 0; i < kMostAwakeColliders; ++i) {
    box.SetAsBox(0.5f, 0.5f, b2Vec2(static_cast<float>(i), 0), 0);
    room->CreateFixture(&box, 0);
  }
  // A step of no time takes the new proxies out of the move buffer, which each would otherwise search
  // whole as it goes; fixtures of one body never touch, so it makes no contact.
  world_->Step(0, 1, 1);
  world_->DestroyBody(room);
}

Physics2D::~Physics2D() {
  // Components may outlive the world when the engine goes down; leave them pointing at nothing.
  for (Collider2D* c : colliders_) {
    c->fixture_ = nullptr;
    c->staticBody_ = nullptr;
    c->rigidbody_ = nullptr;
    c->prevOnBody_ = c->nextOnBody_ = nullptr;
    c->worldIndex_ = -1;
  }
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->firstCollider_ = nullptr;
    rb->worldIndex_ = -1;
  }
  world_->SetContactListener(nullptr);
  reports_.Clear();
}

Physics2D& Physics2D::Get() { return Engine::Get().GetSubsystem<Physics2D>(); }

void Physics2D::IgnoreLayerCollisionByDefault(int layerA, int layerB, bool ignore) {
  DefaultLayers().Ignore(layerA, layerB, ignore);
  if (Physics2D* current = LivePhysics()) current->ResetLayerCollisionMatrix();
}

void Physics2D::ResetDefaultLayerCollisionMatrix() {
  DefaultLayers().Reset();
  if (Physics2D* current = LivePhysics()) current->ResetLayerCollisionMatrix();
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  layers_.Ignore(layerA, layerB, ignore);
  RefilterContacts();
}

void Physics2D::ResetLayerCollisionMatrix() {
  layers_ = DefaultLayers();
  RefilterContacts();
}

void Physics2D::RefilterContacts() {
  // Contacts already in the world are filtered again on the next step.
  for (Collider2D* c : colliders_)
    if (c->fixture_) c->fixture_->Refilter();
}

Rigidbody2D* Physics2D::FindBodyFor(const Collider2D& collider) const {
  for (Transform* t = &collider.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && rb->body_) return rb;
  return nullptr;
}

void Physics2D::LinkToBody(Collider2D& c, Rigidbody2D& rb) {
  assert(!c.rigidbody_ && !c.prevOnBody_ && !c.nextOnBody_ && "a collider rides one body at a time");
  c.rigidbody_ = &rb;
  c.nextOnBody_ = rb.firstCollider_;
  if (rb.firstCollider_) rb.firstCollider_->prevOnBody_ = &c;
  rb.firstCollider_ = &c;
}

void Physics2D::UnlinkFromBody(Collider2D& c) {
  Rigidbody2D* rb = c.rigidbody_;
  if (!rb) return;
  assert((c.prevOnBody_ ? c.prevOnBody_->nextOnBody_ == &c : rb->firstCollider_ == &c) && "body list broken");
  assert((!c.nextOnBody_ || c.nextOnBody_->prevOnBody_ == &c) && "body list broken");
  if (c.prevOnBody_)
    c.prevOnBody_->nextOnBody_ = c.nextOnBody_;
  else
    rb->firstCollider_ = c.nextOnBody_;
  if (c.nextOnBody_) c.nextOnBody_->prevOnBody_ = c.prevOnBody_;
  c.prevOnBody_ = c.nextOnBody_ = nullptr;
  c.rigidbody_ = nullptr;
}

void Physics2D::AttachFixture(Collider2D& c) {
  DetachFixture(c);
  // A collider on its way out (object deactivating, component destroyed) is not put back.
  if (!c.isActiveAndEnabled() || c.isDestroyed()) return;
  Transform& t = c.transform();
  Vec2 position = t.position().xy();
  float angle = ZAngle(t);
  Vec3 s = t.lossyScale();
  Vec2 scale{std::fabs(s.x), std::fabs(s.y)};

  b2Body* body;
  Vec2 center;
  float localAngle;
  if (Rigidbody2D* rb = FindBodyFor(c)) {
    LinkToBody(c, *rb);
    body = rb->body_;
    b2Vec2 world = ToB2(t.TransformPoint(Vec3(c.offset_)).xy());
    center = ToVec(body->GetLocalPoint(world));
    localAngle = angle - body->GetAngle();
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = ToB2(position);
    def.angle = angle;
    c.staticBody_ = world_->CreateBody(&def);
    body = c.staticBody_;
    center = {c.offset_.x * s.x, c.offset_.y * s.y};
    localAngle = 0;
  }
  b2PolygonShape shape;
  c.BuildShape(shape, center, localAngle, scale);
  b2FixtureDef fd;
  fd.shape = &shape;
  fd.density = 1;
  fd.friction = c.friction_;
  fd.restitution = c.bounciness_;
  fd.isSensor = c.isTrigger_;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  c.fixture_ = body->CreateFixture(&fd);
  c.syncedLayer_ = c.gameObject().layer();
  c.syncedPosition_ = position;
  c.syncedAngle_ = angle;
  c.syncedScale_ = scale;
  c.syncedClock_ = Transform::changeClock();
  if (c.rigidbody_) c.rigidbody_->ApplyMass();
}

void Physics2D::DetachFixture(Collider2D& c) {
  if (c.fixture_) {
    b2Body* body = c.fixture_->GetBody();
    b2Fixture* f = c.fixture_;
    c.fixture_ = nullptr;
    body->DestroyFixture(f);
  }
  if (c.staticBody_) {
    world_->DestroyBody(c.staticBody_);
    c.staticBody_ = nullptr;
  }
  Rigidbody2D* rb = c.rigidbody_;
  UnlinkFromBody(c);
  if (rb && rb->body_) rb->ApplyMass();
}

void Physics2D::AddCollider(Collider2D& c) {
  if (c.worldIndex_ < 0) {
    assert(std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end() &&
           "a collider without an index is already in the list");
    c.worldIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
  }
  AttachFixture(c);
}

void Physics2D::RemoveCollider(Collider2D& c) {
  DetachFixture(c);
  int i = c.worldIndex_;
  if (i < 0) return;
  assert(static_cast<size_t>(i) < colliders_.size() && colliders_[static_cast<size_t>(i)] == &c &&
         "collider list and worldIndex_ disagree");
  Collider2D* last = colliders_.back();
  assert(last->worldIndex_ == static_cast<int>(colliders_.size()) - 1 && "the last collider's worldIndex_ is stale");
  colliders_[static_cast<size_t>(i)] = last;
  last->worldIndex_ = i;
  colliders_.pop_back();
  c.worldIndex_ = -1;
}

void Physics2D::RebuildCollider(Collider2D& c) {
  if (c.worldIndex_ >= 0) AttachFixture(c);
}

void Physics2D::AddBody(Rigidbody2D& rb) {
  if (rb.body_) return;
  Transform& t = rb.transform();
  b2BodyDef def;
  def.type = rb.type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_dynamicBody;
  def.position = ToB2(t.position().xy());
  def.angle = ZAngle(t);
  def.linearVelocity = ToB2(rb.velocity_);
  def.angularVelocity = rb.angularVelocity_ * kDeg2Rad;
  def.gravityScale = rb.gravityScale_;
  def.fixedRotation = rb.freezeRotation_;
  def.linearDamping = rb.drag_;
  rb.body_ = world_->CreateBody(&def);
  rb.syncedPosition_ = ToVec(def.position);
  rb.syncedAngle_ = def.angle;
  rb.syncedClock_ = Transform::changeClock();
  rb.previousPosition_ = rb.syncedPosition_;
  assert(rb.worldIndex_ < 0 && "a body without a Box2D body still has a list index");
  rb.worldIndex_ = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  // Colliders below it that were static or rode a body further up until now ride the new body.
  AttachSubtree(rb.gameObject(), rb);
  rb.ApplyMass();
}

void Physics2D::AttachSubtree(GameObject& object, Rigidbody2D& rb) {
  // A nearer body in the world keeps its own colliders and those below it.
  if (auto* own = object.GetComponent<Rigidbody2D>(); own && own != &rb && own->body_) return;
  for (const auto& component : object.components()) {
    auto* c = dynamic_cast<Collider2D*>(component.get());
    if (!c) continue;
    ++bodyColliderVisits_;
    if (c->worldIndex_ >= 0 && c->rigidbody_ != &rb && FindBodyFor(*c) == &rb) AttachFixture(*c);
  }
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) AttachSubtree(t.GetChild(i)->gameObject(), rb);
}

void Physics2D::RemoveBody(Rigidbody2D& rb) {
  if (!rb.body_) return;
  // A pooled object comes back still: the motion it left with belongs to its last life.
  rb.velocity_ = {};
  rb.angularVelocity_ = 0;
  rb.movePending_ = false;
  rb.moving_ = false;
  b2Body* body = rb.body_;
  rb.body_ = nullptr;  // from here FindBodyFor looks past it
  // Each one leaves the list as it goes to a body further up or becomes static.
  while (Collider2D* c = rb.firstCollider_) {
    ++bodyColliderVisits_;
    AttachFixture(*c);
    assert(c->rigidbody_ != &rb && "a collider stayed on a body that left the world");
  }
  world_->DestroyBody(body);
  if (Engine* e = Engine::Current())
    if (auto* render = e->FindSubsystem<RenderSystem>()) render->ClearDrawOffset(rb.transform());
  int i = rb.worldIndex_;
  assert(i >= 0 && static_cast<size_t>(i) < bodies_.size() && bodies_[static_cast<size_t>(i)] == &rb &&
         "body list and worldIndex_ disagree");
  Rigidbody2D* last = bodies_.back();
  assert(last->worldIndex_ == static_cast<int>(bodies_.size()) - 1 && "the last body's worldIndex_ is stale");
  bodies_[static_cast<size_t>(i)] = last;
  last->worldIndex_ = i;
  bodies_.pop_back();
  rb.worldIndex_ = -1;
}

void Physics2D::SyncTransforms() {
  // Queries come many to a step (every raycast syncs first); while no transform and no layer anywhere
  // changed since the last pass, the world already matches.
  const uint64_t clock = Transform::changeClock();
  if (clock == syncedClock_ && GameObject::layerClock() == syncedLayerClock_) return;
  const bool layersChanged = GameObject::layerClock() != syncedLayerClock_;
  syncedClock_ = clock;
  syncedLayerClock_ = GameObject::layerClock();
  for (Rigidbody2D* rb : bodies_) {
    Transform& t = rb->transform();
    if (!t.MovedSince(rb->syncedClock_)) continue;
    rb->syncedClock_ = clock;
    Vec2 p = t.position().xy();
    // Frozen rotation only keeps contacts from turning the body; the game may still turn it.
    float a = ZAngle(t);
    bool moved = std::fabs(p.x - rb->syncedPosition_.x) > kPositionEpsilon ||
                 std::fabs(p.y - rb->syncedPosition_.y) > kPositionEpsilon;
    bool turned = AngleDelta(a, rb->syncedAngle_) > kAngleEpsilon;
    if (moved || turned) {
      if (moved && rb->isKinematic()) WarnIfRidden(*rb);
      rb->body_->SetTransform(ToB2(p), a);
      rb->syncedPosition_ = p;
      rb->syncedAngle_ = a;
      // A teleport is drawn where it lands, not slid to from where the body was.
      rb->previousPosition_ = p;
    }
  }
  // Index loop: a rebuild leaves the list as it is, but stays clear of iterator rules anyway.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    if (!c->fixture_) continue;
    if (layersChanged) {
      int layer = c->gameObject().layer();
      if (layer != c->syncedLayer_) {
        c->syncedLayer_ = layer;
        c->fixture_->Refilter();
      }
    }
    if (!c->staticBody_) continue;
    Transform& t = c->transform();
    if (!t.MovedSince(c->syncedClock_)) continue;
    c->syncedClock_ = Transform::changeClock();
    Vec3 s = t.lossyScale();
    Vec2 scale{std::fabs(s.x), std::fabs(s.y)};
    if (std::fabs(scale.x - c->syncedScale_.x) > kPositionEpsilon || std::fabs(scale.y - c->syncedScale_.y) > kPositionEpsilon) {
      AttachFixture(*c);
      continue;
    }
    Vec2 p = t.position().xy();
    float a = ZAngle(t);
    if (std::fabs(p.x - c->syncedPosition_.x) > kPositionEpsilon || std::fabs(p.y - c->syncedPosition_.y) > kPositionEpsilon ||
        AngleDelta(a, c->syncedAngle_) > kAngleEpsilon) {
      c->staticBody_->SetTransform(ToB2(p), a);
      c->syncedPosition_ = p;
      c->syncedAngle_ = a;
    }
  }
}

void Physics2D::WriteBodiesToTransforms() {
  for (Rigidbody2D* rb : bodies_) {
    Transform& t = rb->transform();
    Vec2 p = ToVec(rb->body_->GetPosition());
    float a = rb->body_->GetAngle();
    if (p.x != rb->syncedPosition_.x || p.y != rb->syncedPosition_.y) {
      Vec3 old = t.position();
      t.SetPosition({p.x, p.y, old.z});
      // Read back what the transform holds, so float round-off through a parent is not taken for a move.
      rb->syncedPosition_ = t.position().xy();
    }
    if (!rb->freezeRotation_ && AngleDelta(a, rb->syncedAngle_) > kAngleEpsilon) {
      Vec3 e = t.eulerAngles();
      t.SetEulerAngles({e.x, e.y, a / kDeg2Rad});
      rb->syncedAngle_ = a;
    }
  }
}

void Physics2D::WarnIfRidden(Rigidbody2D& rb) {
  if (rb.warnedTeleport_) return;
  for (b2ContactEdge* e = rb.body_->GetContactList(); e; e = e->next) {
    b2Contact* c = e->contact;
    // Triggers carry nothing, so sliding one over a body by its transform is fine.
    if (!c->IsTouching() || e->other->GetType() != b2_dynamicBody) continue;
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
    rb.warnedTeleport_ = true;
    Log::Warning("[Physics2D] kinematic body moved by its transform leaves what stands on it behind"
                 " (MovePosition carries it) : " + rb.gameObject().name());
    return;
  }
}

void Physics2D::BeginMoves(float dt) {
  for (Rigidbody2D* rb : bodies_) {
    if (rb->movePending_) {
      rb->movePending_ = false;
      Vec2 from = ToVec(rb->body_->GetPosition());
      Vec2 delta = rb->moveTarget_ - from;
      if (delta.Length() > Rigidbody2D::kMaxMoveDistance || !(dt > 0)) {
        // Farther than Box2D lets a body travel in one step: arriving beats sweeping half-way.
        rb->body_->SetTransform(ToB2(rb->moveTarget_), rb->body_->GetAngle());
      } else {
        rb->ownVelocity_ = ToVec(rb->body_->GetLinearVelocity());
        rb->body_->SetLinearVelocity(ToB2(delta / dt));
        rb->moving_ = true;
      }
    }
    rb->previousPosition_ = ToVec(rb->body_->GetPosition());
    if (rb->isKinematic() && !rb->moving_) {
      const bool idle = IdleTrigger(*rb->body_);
      if (idle == rb->body_->IsAwake()) rb->body_->SetAwake(!idle);
    }
  }
}

void Physics2D::EndMoves() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->moving_) continue;
    rb->moving_ = false;
    rb->body_->SetLinearVelocity(ToB2(rb->ownVelocity_));
  }
}

float Physics2D::StepFraction() {
  Engine* e = Engine::Current();
  if (!e) return 1;
  const TimeState& t = e->time();
  return t.fixedDeltaTime > 0 ? std::clamp(t.fixedAccumulator / t.fixedDeltaTime, 0.f, 1.f) : 1.f;
}

void Physics2D::BeforeRender() {
  Engine* e = Engine::Current();
  RenderSystem* render = e ? e->FindSubsystem<RenderSystem>() : nullptr;
  if (!render) return;
  for (Rigidbody2D* rb : bodies_) {
    Transform& t = rb->transform();
    render->SetDrawOffset(t, rb->interpolatedPosition() - t.position().xy());
  }
}

void Physics2D::FixedStep(float dt) {
  SyncTransforms();
  BeginMoves(dt);
  world_->Step(dt, 8, 3);
  EndMoves();
  WriteBodiesToTransforms();
  reports_.Deliver();
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, unsigned layerMask) {
  RaycastHit2D hit;
  Physics2D& p = Get();
  p.SyncTransforms();
  float len = direction.Length();
  if (!(len > 0) || std::isnan(distance) || distance < 0) return hit;
  Vec2 dir = direction / len;
  if (Collider2D* inside = OverlapPoint(origin, layerMask)) {
    hit.collider = inside;
    hit.point = origin;
    hit.normal = -dir;
    return hit;
  }
  float reach = std::min(distance, kLongestRay);
  if (reach <= 0) return hit;
  ClosestRay ray(layerMask);
  b2Vec2 from = ToB2(origin);
  b2Vec2 to = ToB2(origin + dir * reach);
  p.world_->RayCast(&ray, from, to);
  if (ray.hit) {
    hit.collider = ray.hit;
    hit.point = ToVec(ray.hitPoint);
    hit.normal = ToVec(ray.hitNormal);
    hit.distance = ray.hitFraction * reach;
  }
  return hit;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, unsigned layerMask) {
  Physics2D& p = Get();
  p.SyncTransforms();
  b2Vec2 at = ToB2(point);
  PointQuery query(at, layerMask);
  b2AABB box;
  box.lowerBound = at - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = at + b2Vec2(1e-4f, 1e-4f);
  p.world_->QueryAABB(&query, box);
  return query.found;
}

}  // namespace engine
