/*
 * Fits the reference resolution to the screen and derives everything else from that one scale.
 * rect() divides the screen size by it and toScreen() multiplies by it, so the rectangle's edges
 * land on the screen's. The UI system holds the canvas only between OnEnable and OnDisable.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::scaleFactor() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 720.f;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1280.f;
  // A screen without area would give a zero scale, which rect() divides by, or log2 of zero below.
  if (w <= 0 || h <= 0) return 1.f;
  if (scaleMode == ScaleMode::Expand) return std::min(w / rw, h / rh);
  float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
  // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at m =
  // 0.5 give 1, where a plain average gives 1.25.
  return std::exp2(std::log2(w / rw) * (1 - m) + std::log2(h / rh) * m);
}

float Canvas::OutputPerScreenPixel() {
  Engine* e = Engine::Current();
  auto* rs = e ? e->FindSubsystem<RenderSystem>() : nullptr;
  const Painter* p = rs ? rs->painter() : nullptr;
  return p && Screen::width() > 0 ? static_cast<float>(p->outputWidth()) / Screen::width() : 1.f;
}

Rect Canvas::rect() const {
  float s = scaleFactor();
  float w = static_cast<float>(Screen::width()) / s, h = static_cast<float>(Screen::height()) / s;
  return {-w / 2, -h / 2, w, h};
}

Affine2 Canvas::toScreen() const {
  float s = scaleFactor();
  return Affine2::Translate({Screen::width() / 2.f, Screen::height() / 2.f}) * Affine2::Scale({s, s});
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const { return toScreen().Inverse().Apply(screen); }

void Canvas::OnEnable() { Engine::Get().GetSubsystem<UiSystem>().Add(this); }

void Canvas::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* ui = e->FindSubsystem<UiSystem>()) ui->Remove(this);
}

}  // namespace engine
