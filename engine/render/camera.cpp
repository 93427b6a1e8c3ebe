/*
 * Converts points between world, viewport and screen space, with the viewport as the middle step
 * for both screen conversions. The visible rectangle is worked out from the transform and screen
 * size on each call, and z passes through as an offset from the camera. Enabled cameras register
 * with the render system, whose list main() searches.
 */
#include "engine/render/camera.h"

#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"

namespace engine {

float Camera::aspect() const {
  int h = Screen::height();
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.f;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec3 c = transform().position();
  // With a half height of 5 on a 2:1 screen hw is 10, so a point 5 right of the camera gets x 15 /
  // 20 = 0.75.
  float hh = orthographicSize, hw = halfWidth();
  return {(world.x - c.x + hw) / (2 * hw), (world.y - c.y + hh) / (2 * hh), world.z - c.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  Vec3 c = transform().position();
  float hh = orthographicSize, hw = halfWidth();
  return {c.x - hw + viewport.x * 2 * hw, c.y - hh + viewport.y * 2 * hh, c.z + viewport.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // A screen without size maps to the left or bottom edge instead of dividing by zero.
  return ViewportToWorldPoint({w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z});
}

void Camera::OnEnable() { Engine::Get().GetSubsystem<RenderSystem>().Add(this); }

void Camera::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* r = e->FindSubsystem<RenderSystem>()) r->Remove(this);
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  auto* system = e ? e->FindSubsystem<RenderSystem>() : nullptr;
  if (!system) return nullptr;
  Camera* best = nullptr;
  // The strict comparison lets the earlier camera in the list win a tie.
  for (Camera* c : system->cameras())
    if (c->isActiveAndEnabled() && (!best || c->depth < best->depth)) best = c;
  return best;
}

}  // namespace engine
