#pragma once
// Behaviours get the frame hooks: start before their first frame, per frame, per physics step, contacts,
// and application pause. They also run resumable routines: step functions resumed once per frame.
#include <functional>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Collider2D;
struct Collision2D;

class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  // Each physics step after the first while a collision lasts.
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // A routine's step returns true to be resumed next frame, false when it is finished. Routines are
  // resumed after the behaviour's Update while it is active and enabled, and die with it.
  using Routine = std::function<bool()>;
  int StartRoutine(Routine step);
  void StopRoutine(int id);
  void StopAllRoutines();
  bool IsRoutineRunning(int id) const;

  bool started() const { return started_; }

 private:
  friend class Engine;
  void ResumeRoutines();
  struct RunningRoutine {
    int id;
    Routine step;
    bool stopped = false;
  };
  std::vector<RunningRoutine> routines_;
  int nextRoutineId_ = 1;
  int registryIndex_ = -1;
  bool started_ = false;
};

}  // namespace engine
