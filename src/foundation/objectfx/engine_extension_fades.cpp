// Alpha setters, timed fades and the blink of EngineExtension. Fades run as deferred jobs on game time,
// so they stand still while the game is paused.
#include <algorithm>

#include "foundation/jobs/delegation_worker.h"
#include "foundation/objectfx/engine_extension.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/handle.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

namespace Oakhollow {
namespace {

float ClampedLerp(float a, float b, float u) { return a + (b - a) * std::clamp(u, 0.f, 1.f); }

// A straight fade from `from` to `to`: a value every frame, then exactly `to` once the time is up.
template <class T>
void Fade(T* target, float from, float to, float seconds) {
  engine::Handle<T> handle = target->template handle<T>();
  DelegationWorker::CreateJobOnUpdate(seconds, [handle, from, to, seconds, t = 0.f]() mutable {
    T* r = handle.get();
    if (!r) return;
    t += engine::Time::deltaTime();
    r->SetAlpha(ClampedLerp(from, to, t / seconds));
  });
  DelegationWorker::CreateReservedJob(seconds, [handle, to] {
    if (T* r = handle.get()) r->SetAlpha(to);
  });
}

}  // namespace

void EngineExtension::SetAlpha(engine::SpriteRenderer* target, float alpha) { target->SetAlpha(alpha); }
void EngineExtension::SetAlpha(engine::Graphic* target, float alpha) { target->SetAlpha(alpha); }

void EngineExtension::FadeInAlpha(engine::SpriteRenderer* target, float seconds, float targetAlpha) {
  Fade(target, target->alpha(), targetAlpha, seconds);
}

void EngineExtension::FadeInAlpha(engine::Graphic* target, float seconds, float targetAlpha) {
  // An interface fade-in always starts from invisible, however it was left.
  target->SetAlpha(0);
  Fade(target, 0.f, targetAlpha, seconds);
}

void EngineExtension::FadeOutAlpha(engine::SpriteRenderer* target, float seconds, float targetAlpha) {
  Fade(target, target->alpha(), targetAlpha, seconds);
}

void EngineExtension::FadeOutAlpha(engine::Graphic* target, float seconds, float targetAlpha) {
  Fade(target, target->alpha(), targetAlpha, seconds);
}

std::function<void()> EngineExtension::Blink(engine::Graphic* target, float period, float seconds) {
  engine::Handle<engine::Graphic> handle = target->handle<engine::Graphic>();
  return DelegationWorker::CreateJobOnPeriod(period, seconds, [handle, period, fadeIn = true]() mutable {
    engine::Graphic* g = handle.get();
    if (!g) return;
    if (fadeIn)
      FadeInAlpha(g, period, 1);
    else
      FadeOutAlpha(g, period, 0);
    fadeIn = !fadeIn;
  });
}

}  // namespace Oakhollow
