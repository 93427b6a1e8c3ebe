#include "engine/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

constexpr float kRad2Deg = 180.f / 3.14159265358979f;

// Where the transform puts the sprite's pivot and axes in output pixels.
struct Placement {
  Vec2 origin, ax, ay;
};

Placement Place(const Transform& t, const WorldRenderable::View& view) {
  Vec3 o = t.TransformPoint({0, 0, 0});
  Vec3 x = t.TransformPoint({1, 0, 0});
  Vec3 y = t.TransformPoint({0, 1, 0});
  Vec2 po = view.Apply(o);
  return {po, view.Apply(x) - po, view.Apply(y) - po};
}

}  // namespace

void SpriteRenderer::SetSprite(std::string_view reference) { sprite = Sprites::Load(reference); }

Rect SpriteRenderer::worldBounds() const {
  if (!sprite) return {};
  Vec3 p = transform().position();
  Vec3 s = transform().lossyScale();
  Vec2 size = drawMode == DrawMode::Tiled ? this->size : sprite->worldSize();
  float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
  return {p.x - sprite->pivot.x * w, p.y - sprite->pivot.y * h, w, h};
}

void SpriteRenderer::Draw(Painter& painter, const View& view) {
  if (!sprite || sprite->w == 0 || color.a <= 0) return;
  Placement pl = Place(transform(), view);
  // Output y points down, so an unmirrored sprite has a negative cross product of its axes.
  float cross = pl.ax.x * pl.ay.y - pl.ax.y * pl.ay.x;
  bool mirrored = cross > 0;
  Vec2 right = mirrored ? -pl.ax : pl.ax;
  float unitX = right.Length(), unitY = pl.ay.Length();
  if (unitX == 0 || unitY == 0) return;
  ScreenQuad q;
  q.pivotPosition = pl.origin;
  q.angle = -std::atan2(right.y, right.x) * kRad2Deg;
  q.flipX = mirrored != flipX;
  q.flipY = flipY;
  q.pivot = sprite->pivot;
  const Vec2 ws = sprite->worldSize();
  if (drawMode == DrawMode::Simple) {
    q.width = ws.x * unitX;
    q.height = ws.y * unitY;
    painter.DrawSprite(*sprite, material_.get(), color, q);
    return;
  }
  // Tiled: whole tiles from the lower-left corner of the area; the pivot places the area.
  if (ws.x <= 0 || ws.y <= 0) return;
  // Capped as floats: a huge (or NaN) size does not fit an int, and fmax drops a NaN.
  int nx = static_cast<int>(std::fmin(std::fmax(std::ceil(size.x / ws.x - 1e-3f), 1.f), 256.f));
  int ny = static_cast<int>(std::fmin(std::fmax(std::ceil(size.y / ws.y - 1e-3f), 1.f), 256.f));
  Vec2 ux = right / unitX, uy = pl.ay / unitY;
  float sign = mirrored ? -1.f : 1.f;
  Vec2 corner = pl.origin - ux * (sign * sprite->pivot.x * size.x * unitX) - uy * (sprite->pivot.y * size.y * unitY);
  q.pivot = {0, 0};
  q.width = ws.x * unitX;
  q.height = ws.y * unitY;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      q.pivotPosition = corner + ux * (sign * i * ws.x * unitX) + uy * (j * ws.y * unitY);
      if (mirrored) q.pivotPosition = q.pivotPosition - ux * (ws.x * unitX);
      painter.DrawSprite(*sprite, material_.get(), color, q);
    }
}

}  // namespace engine
