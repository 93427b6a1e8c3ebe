/*
 * Keeps the body's settings in members and copies them into the Box2D body while one exists, so
 * the setters work both in and out of the world. A null body_ means out of the world; enabling and
 * disabling go through Physics2D. Type, rotation and mass changes end in ApplyMass, because Box2D
 * recomputes mass from the shapes on the first two.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/app/engine.h"
#include "engine/physics/box2d_glue.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

using namespace box2d_glue;


}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (body_)
    if (Physics2D* p = LivePhysics()) p->RemoveBody(*this);
}

void Rigidbody2D::OnEnable() { Physics2D::Get().AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (Physics2D* p = LivePhysics()) p->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  type_ = type;
  if (!body_) return;
  body_->SetType(type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_dynamicBody);
  ApplyMass();
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  velocity_ = velocity;
  if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() / kDeg2Rad : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (!body_) return;
  body_->SetFixedRotation(freeze);
  ApplyMass();
}

void Rigidbody2D::SetMass(float mass) {
  // Zero or a negative mass becomes 0.0001, so the ratio in ApplyMass stays positive.
  mass_ = mass > 0 ? mass : 1e-4f;
  ApplyMass();
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = drag;
  if (body_) body_->SetLinearDamping(drag);
}

Vec2 Rigidbody2D::position() const {
  if (!body_) return transform().position().xy();
  b2Vec2 p = body_->GetPosition();
  return {p.x, p.y};
}

Vec2 Rigidbody2D::interpolatedPosition() const {
  Vec2 real = transform().position().xy();
  if (!body_) return real;
  Vec2 d = real - syncedPosition_;
  // The transform no longer stands where the last sync left it, so the game moved it and blending
  // would smear the jump.
  if (std::fabs(d.x) > Physics2D::kPositionEpsilon || std::fabs(d.y) > Physics2D::kPositionEpsilon) return real;
  Vec2 now = ToVec(body_->GetPosition());
  // With steps at x 1.0 and 1.2 and a fraction of 0.5, the body is drawn at 1.1.
  return previousPosition_ + (now - previousPosition_) * Physics2D::StepFraction();
}

void Rigidbody2D::MovePosition(Vec2 target) {
  if (!body_) {
    Vec3 at = transform().position();
    transform().SetPosition({target.x, target.y, at.z});
    return;
  }
  movePending_ = true;
  moveTarget_ = target;
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  // A force has no stored field, so out of the world it is dropped, unlike a velocity.
  if (!body_) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter({force.x, force.y}, true);
  else
    body_->ApplyForceToCenter({force.x, force.y}, true);
}

void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // Box2D derives mass from shape area; the game sets the mass itself, so scale what the shapes gave.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  // Shapes giving mass 4 and inertia 2 with mass_ 1 make the ratio 0.25 and the inertia 0.5; the
  // centre of mass stays.
  float ratio = md.mass > 0 ? mass_ / md.mass : 1;
  md.I = freezeRotation_ ? 0 : md.I * ratio;
  md.mass = mass_;
  body_->SetMassData(&md);
}

}  // namespace engine
