/*
 * Runs one emitter: Play starts an emission clock, Simulate ages and moves the live particles
 * before emitting from bursts and rate, and Draw paints whatever is alive. Births go through
 * Spawn, which reuses dead slots of a fixed pool. alive_ has to match the number of slots flagged
 * alive, since the capacity checks and the end of playback rely on it. playing_ outlasts
 * emitting_, so that the last particles can finish after emission ends.
 */
#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/app/engine.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"

namespace engine {

// The state must not be zero, or xorshift would return zero forever; Seed turns 0 into 1. Dropping
// 8 bits leaves 24, which a float holds exactly, so the result can be 0 but stays below 1.
float ParticleSystem::Random01() {
  // xorshift32: cheap and private, so effects never shift the game's own random sequence.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// A changed maxParticles takes effect here and discards all live particles, because the pool is
// rebuilt. A negative value gives an empty pool.
void ParticleSystem::Reserve() {
  size_t n = static_cast<size_t>(std::max(0, maxParticles));
  if (pool_.size() != n) {
    pool_.assign(n, Particle{});
    alive_ = 0;
  }
}

void ParticleSystem::Awake() { Reserve(); }

void ParticleSystem::OnEnable() {
  WorldRenderable::OnEnable();
  Engine::Get().GetSubsystem<AnimationSystem>().Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  // A pooled emitter comes back elsewhere: nothing of its last use may linger.
  Clear();
  playing_ = paused_ = emitting_ = false;
  WorldRenderable::OnDisable();
  if (Engine* e = Engine::Current())
    if (auto* a = e->FindSubsystem<AnimationSystem>()) a->Remove(this);
}

void ParticleSystem::Play() {
  Reserve();
  // Resuming keeps the clock, the emission debt and the burst position; only a fresh start resets
  // them.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_ && emitting_) return;
  // Simulate walks the bursts with a single forward index, so they must be in time order.
  std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
  playing_ = emitting_ = true;
  time_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Pause() {
  if (playing_) paused_ = true;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  // A paused system would freeze its remaining particles, as Simulate returns early while paused.
  paused_ = false;
  if (clear) Clear();
  if (alive_ == 0) playing_ = false;
}

void ParticleSystem::Clear() {
  for (auto& p : pool_) p.alive = false;
  alive_ = 0;
}

void ParticleSystem::Emit(int count) {
  Reserve();
  for (int i = 0; i < count && alive_ < static_cast<int>(pool_.size()); ++i) Spawn();
  // Works without Play: Simulate then moves these particles but adds none, and playback ends when
  // the last one dies.
  if (alive_ > 0) playing_ = true;
}

void ParticleSystem::Spawn() {
  auto it = std::find_if(pool_.begin(), pool_.end(), [](const Particle& p) { return !p.alive; });
  if (it == pool_.end()) return;
  Particle& p = *it;
  constexpr float kDeg2Rad = 3.14159265358979f / 180.f;
  // A coneAngle of 25 turns the heading by -25 to +25 degrees.
  float turn = (Random01() * 2.f - 1.f) * coneAngle * kDeg2Rad;
  float c = std::cos(turn), s = std::sin(turn);
  Vec3 dir{direction.x * c - direction.y * s, direction.x * s + direction.y * c, 0};
  float len = dir.Length();
  if (len > 0) dir = dir / len;
  dir = transform().rotation() * dir;
  Vec3 offset{(Random01() - 0.5f) * spawnSize.x, (Random01() - 0.5f) * spawnSize.y, 0};
  p.position = simulateInWorldSpace ? transform().position() + offset : offset;
  p.velocity = dir * Pick(startSpeed);
  p.age = 0;
  // The floor keeps the age / lifetime division in Draw away from zero.
  p.lifetime = std::max(0.001f, Pick(startLifetime));
  p.size = Pick(startSize);
  p.alive = true;
  ++alive_;
}

void ParticleSystem::Simulate(float dt) {
  if (!playing_ || paused_ || dt <= 0) return;
  // Live particles move first, so new ones start this frame where they were born.
  // The drift is given in the emitter's own axes, so a vent turned to blow the other way drifts that way too.
  Vec3 extra{velocityOverLifetime.x * velocityOverLifetimeXMultiplier, velocityOverLifetime.y, velocityOverLifetime.z};
  if (simulateInWorldSpace) extra = transform().rotation() * extra;
  const float fall = 9.81f * gravityModifier * dt;
  for (auto& p : pool_) {
    if (!p.alive) continue;
    p.age += dt;
    if (p.age >= p.lifetime) {
      p.alive = false;
      --alive_;
      continue;
    }
    p.velocity.y -= fall;
    p.position += (p.velocity + extra) * dt;
  }
  time_ += dt;
  if (emitting_) {
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
    emitDebt_ += rateOverTime * dt;
    // The fraction carries over: rate 10 and dt 0.25 give 2.5, so two spawn and 0.5 waits. Debt is
    // spent even when the pool is full, so no backlog bursts out later.
    while (emitDebt_ >= 1.f) {
      emitDebt_ -= 1.f;
      if (alive_ < static_cast<int>(pool_.size())) Spawn();
    }
    if (time_ >= duration) {
      if (looping && duration > 0) {
        // Keeps the overshoot: 1.25 with a duration of 1 restarts at 0.25.
        time_ = std::fmod(time_, duration);
        nextBurst_ = 0;
      } else {
        emitting_ = false;
      }
    }
  }
  if (!emitting_ && alive_ == 0) playing_ = false;
}

void ParticleSystem::Draw(Painter& painter, const View& view) {
  if (alive_ == 0) return;
  const Vec3 origin = simulateInWorldSpace ? Vec3{} : transform().position();
  const float ppu = std::fabs(view.sx);
  for (auto& p : pool_) {
    if (!p.alive) continue;
    Color c = colorOverLifetime ? Color::Lerp(startColor, endColor, p.age / p.lifetime) : startColor;
    Vec2 at = view.Apply(origin + p.position);
    float size = p.size * ppu;
    if (!sprite || sprite->w == 0) {
      painter.FillRect({at.x - size / 2, at.y - size / 2, size, size}, c);
      continue;
    }
    ScreenQuad q;
    q.pivotPosition = at;
    q.width = size;
    // Size sets the width and the height follows the sprite's shape: 40 pixels wide from a 32x16
    // sprite gives 20 high.
    q.height = size * static_cast<float>(sprite->h) / static_cast<float>(sprite->w);
    painter.DrawSprite(*sprite, nullptr, c, q);
  }
}

}  // namespace engine
