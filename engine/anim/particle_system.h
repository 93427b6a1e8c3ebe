#pragma once
// A simple particle system: particles emitted at a rate and in bursts from a small area around the
// object, in a cone about a direction, with a lifetime, start speed, size and colour, gravity, a colour
// fade over their life and a velocity over their life whose horizontal part has its own multiplier.
// Particles live in a fixed pool sized by maxParticles; emitting into a full pool emits nothing.
#include <cstdint>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/world_renderable.h"

namespace engine {

struct Sprite;

class ParticleSystem : public WorldRenderable {
 public:
  struct Range {
    float min, max;
  };
  struct Burst {
    float time;
    int count;
  };

  // Main
  float duration = 1;
  bool looping = true;
  bool playOnAwake = true;
  int maxParticles = 64;
  bool useUnscaledTime = false;
  // Particles keep moving in the world when the emitter moves (true), or move with it (false).
  bool simulateInWorldSpace = true;
  Range startLifetime{1, 1};
  Range startSpeed{1, 1};
  Range startSize{0.2f, 0.2f};  // world units
  Color startColor = Color::White();
  // Colour at the end of a particle's life, blended from startColor when colorOverLifetime is on.
  bool colorOverLifetime = false;
  Color endColor{1, 1, 1, 0};
  float gravityModifier = 0;  // times 9.81 units/s^2 downwards

  // Emission
  float rateOverTime = 10;  // particles per second
  std::vector<Burst> bursts;

  // Shape: emitted within spawnSize (centred on the object), heading within coneAngle degrees of direction.
  Vec2 spawnSize{0, 0};
  Vec2 direction{0, 1};
  float coneAngle = 25;

  // Velocity over lifetime (world units/s) added to each particle's own velocity.
  Vec3 velocityOverLifetime{0, 0, 0};
  float velocityOverLifetimeXMultiplier = 1;

  // Drawn for each particle, scaled to its size; a plain square of its colour when not set.
  const Sprite* sprite = nullptr;

  void Play();
  void Pause();
  // Stops emitting; live particles play out, or vanish at once with clear.
  void Stop(bool clear = false);
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return alive_; }
  // Seeds the emitter's own generator (it never draws from the game's shared one).
  void Seed(uint32_t seed) { rng_ = seed ? seed : 1; }

  // Advances by `dt` seconds (called by the animation system).
  void Simulate(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Draw(Painter& painter, const View& view) override;

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0, lifetime = 1, size = 0.2f;
    bool alive = false;
  };
  const std::vector<Particle>& particles() const { return pool_; }

 private:
  float Random01();
  float Pick(Range r) { return r.min + (r.max - r.min) * Random01(); }
  void Reserve();
  void Spawn();

  std::vector<Particle> pool_;
  int alive_ = 0;
  bool playing_ = false, paused_ = false, emitting_ = false;
  float time_ = 0, emitDebt_ = 0;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace engine
