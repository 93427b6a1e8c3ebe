/*
 * Holds a collider's settings and passes changes on to Physics2D, which creates and destroys the
 * fixture. Enabling joins the world and disabling leaves it; a new shape goes through ShapeChanged
 * to a rebuild that calls back into BuildShape. Queries sync transforms first, then read the
 * fixture.
 */
#include "engine/physics/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/physics/box2d_glue.h"
#include "engine/physics/physics2d.h"

namespace engine {
namespace {

using namespace box2d_glue;

// Box2D cannot work with flat boxes; the smallest half extent it gets is a little above its slop.
constexpr float kMinHalfExtent = 0.005f;


}  // namespace

Collider2D::~Collider2D() {
  // A negative index means it never joined or was already let go, also by a Physics2D destroyed
  // first.
  if (worldIndex_ < 0) return;
  // Too late to report anything about us: contacts that end now must not reach for a dying component.
  if (fixture_) fixture_->GetUserData().pointer = 0;
  if (Physics2D* p = LivePhysics()) p->RemoveCollider(*this);
}

void Collider2D::OnEnable() { Physics2D::Get().AddCollider(*this); }

void Collider2D::OnDisable() {
  if (Physics2D* p = LivePhysics()) p->RemoveCollider(*this);
}

void Collider2D::ShapeChanged() {
  // Out of the world the new value is just stored; the next OnEnable builds from it.
  if (worldIndex_ < 0) return;
  if (Physics2D* p = LivePhysics()) p->RebuildCollider(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider2D::SetOffset(Vec2 offset) {
  if (offset_ == offset) return;
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
  friction_ = friction;
  // Set in place, so touching contacts neither end nor begin again as a rebuild would make them.
  if (fixture_) fixture_->SetFriction(friction);
}

void Collider2D::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  if (fixture_) fixture_->SetRestitution(bounciness);
}

Rect Collider2D::bounds() const {
  if (Physics2D* p = LivePhysics()) p->SyncTransforms();
  // Checked only after the sync, which may have replaced the fixture.
  if (!fixture_) return {};
  b2AABB box;
  fixture_->GetShape()->ComputeAABB(&box, fixture_->GetBody()->GetTransform(), 0);
  return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y};
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  if (Physics2D* p = LivePhysics()) p->SyncTransforms();
  return fixture_ && fixture_->TestPoint({worldPoint.x, worldPoint.y});
}

void BoxCollider2D::SetSize(Vec2 size) {
  if (size_ == size) return;
  size_ = size;
  ShapeChanged();
}

// The scale must not be negative, or the minimum would win; AttachFixture passes absolute values.
// Size (2, 0) at scale (1.5, 1) gives half extents 1.5 and 0.005.
void BoxCollider2D::BuildShape(b2PolygonShape& shape, Vec2 center, float angleRadians, Vec2 scale) const {
  float hx = std::max(kMinHalfExtent, 0.5f * std::fabs(size_.x) * scale.x);
  float hy = std::max(kMinHalfExtent, 0.5f * std::fabs(size_.y) * scale.y);
  shape.SetAsBox(hx, hy, {center.x, center.y}, angleRadians);
}

}  // namespace engine
