#pragma once
// Engine services that take part in the frame (physics, tweens, animation, audio, rendering). They are
// created on first use through Engine::GetSubsystem<T>() and called in ascending order().

namespace engine {

class Subsystem {
 public:
  virtual ~Subsystem() = default;
  // Lower runs first within each phase.
  virtual int order() const { return 0; }
  // After input was polled, before any hook (the interface layer picks its selection here).
  virtual void AfterInput() {}
  // Once per physics step, after the behaviours' per-step hooks.
  virtual void FixedStep(float /*dt*/) {}
  // After the behaviours' per-frame hooks (tweens, animators, particles, audio fades).
  virtual void LateUpdate() {}
  // Just before Render, once the frame's scene is final: where things are drawn this frame may differ
  // from their transforms (bodies between their last two physics steps).
  virtual void BeforeRender() {}
  // After end-of-frame destruction.
  virtual void Render() {}
  // Once every subsystem has drawn, before the frame is presented: drawing that waited lands now.
  virtual void AfterRender() {}
  // Before the objects of the active scene are destroyed for a scene change.
  virtual void BeforeSceneUnload() {}
  // After the new scene was built.
  virtual void AfterSceneLoad() {}
};

}  // namespace engine
