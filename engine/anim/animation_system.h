#pragma once
// Advances animators and particle systems after the per-frame hooks, on scaled time (or unscaled for
// those that ask), so a paused game freezes them.
#include <cstddef>
#include <vector>

#include "engine/app/subsystem.h"

namespace engine {

class Animator;
class ParticleSystem;

class AnimationSystem : public Subsystem {
 public:
  AnimationSystem();
  int order() const override { return 20; }
  void LateUpdate() override;

  void Add(Animator* a);
  void Remove(Animator* a);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  size_t animatorCount() const { return animators_.size(); }
  size_t particleSystemCount() const { return particles_.size(); }

 private:
  std::vector<Animator*> animators_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Animator*> animatorSnapshot_;
};

}  // namespace engine
