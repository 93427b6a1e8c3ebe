/*
 * Draws an interface image into the painter by one of three routes: a filled rectangle without a
 * sprite, a sliced sprite, or a single sprite quad. The tint from the draw context is multiplied
 * in first, and the aspect fit narrows the rectangle before either sprite route uses it.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/app/engine.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace engine {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Image::SetSprite(std::string_view reference) { sprite = Sprites::Load(reference); }

void Image::SetNativeSize() {
  if (!sprite) return;
  if (auto* rt = GetComponent<RectTransform>()) rt->SetSize(sprite->canvasSize());
}

void Image::DrawUi(Painter& painter, const UiDrawContext& ctx) {
  Color c = Multiply(color, ctx.tint);
  if (c.a <= 0) return;
  Rect r = ctx.rect;
  if (!sprite) {
    // A plain rectangle: its corners' bounds in output space.
    Vec2 p0 = ctx.toOutput.Apply({r.x, r.y}), p1 = ctx.toOutput.Apply({r.x + r.width, r.y + r.height});
    // Local y runs up and output y down, so the two corners swap vertically; min and abs keep the
    // size positive.
    painter.FillRect({std::fmin(p0.x, p1.x), std::fmin(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)}, c);
    return;
  }
  if (preserveAspect && sprite->w > 0 && sprite->h > 0 && r.width > 0 && r.height > 0) {
    float aspect = static_cast<float>(sprite->w) / static_cast<float>(sprite->h);
    // A 100 x 50 sprite (aspect 2) in a 300 x 100 rectangle: 3 > 2, so the width becomes 200 and x
    // moves in by 50.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r = {r.x + (r.width - w) / 2, r.y, w, r.height};
    } else {
      float h = r.width / aspect;
      r = {r.x, r.y + (r.height - h) / 2, r.width, h};
    }
  }
  Vec2 ax = ctx.toOutput.ApplyVector({1, 0}), ay = ctx.toOutput.ApplyVector({0, 1});
  // Slicing needs an upright, unmirrored image; ay.y is negative then because output y points
  // down. Anything rotated or flipped falls through to the quad.
  bool axisAligned = std::fabs(ax.y) < 1e-4f && std::fabs(ay.x) < 1e-4f && ax.x > 0 && ay.y < 0;
  if (type == Type::Sliced && sprite->sliced() && axisAligned) {
    Vec2 topLeft = ctx.toOutput.Apply({r.x, r.y + r.height});
    // One PNG pixel is four canvas units.
    painter.DrawSliced(*sprite, material.get(), c, {topLeft.x, topLeft.y, r.width * ax.x, r.height * -ay.y},
                       4.f * ax.x, layered ? this : nullptr);
    return;
  }
  ScreenQuad q;
  if (QuadFromAxes(ctx.toOutput.Apply({r.x, r.y}), ax, ay, {r.width, r.height}, {0, 0}, q))
    painter.DrawSprite(*sprite, material.get(), c, q);
}

void Image::OnDestroy() {
  // A layered image passes its own address to the painter, so it is withdrawn here before the
  // object goes.
  if (Engine* e = Engine::Current())
    if (auto* r = e->FindSubsystem<RenderSystem>())
      if (Painter* p = r->painter()) p->Forget(this);
}

}  // namespace engine
