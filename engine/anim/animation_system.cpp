#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/time/time.h"
#include "engine/util/pointer_list.h"

namespace engine {

AnimationSystem::AnimationSystem() {
  animators_.reserve(256);
  animatorSnapshot_.reserve(256);
  particles_.reserve(64);
}

void AnimationSystem::Add(Animator* a) {
  AddUnique(animators_, a);
}
void AnimationSystem::Remove(Animator* a) {
  EraseOne(animators_, a);
  // An event handler may disable an animator that has not had its turn yet this frame.
  std::replace(animatorSnapshot_.begin(), animatorSnapshot_.end(), a, static_cast<Animator*>(nullptr));
}
void AnimationSystem::Add(ParticleSystem* p) {
  AddUnique(particles_, p);
}
void AnimationSystem::Remove(ParticleSystem* p) { EraseOne(particles_, p); }

void AnimationSystem::LateUpdate() {
  const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  // Animation events run game code, which may enable or disable animators: walk a snapshot.
  animatorSnapshot_.assign(animators_.begin(), animators_.end());
  for (size_t i = 0; i < animatorSnapshot_.size(); ++i) {
    Animator* a = animatorSnapshot_[i];
    if (a && a->isActiveAndEnabled()) a->Advance(a->useUnscaledTime ? unscaled : scaled);
  }
  for (ParticleSystem* p : particles_)
    if (p->isActiveAndEnabled()) p->Simulate(p->useUnscaledTime ? unscaled : scaled);
}

}  // namespace engine
