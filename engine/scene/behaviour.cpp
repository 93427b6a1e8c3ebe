#include "engine/scene/behaviour.h"

#include <algorithm>

#include "engine/app/engine.h"

namespace engine {

Behaviour::Behaviour() {
  behaviour_ = this;
  routines_.reserve(2);
  Engine::Get().RegisterBehaviour(this);
}

Behaviour::~Behaviour() {
  if (Engine* e = Engine::Current()) e->UnregisterBehaviour(this);
}

int Behaviour::StartRoutine(Routine step) {
  int id = nextRoutineId_++;
  routines_.push_back({id, std::move(step)});
  return id;
}

void Behaviour::StopRoutine(int id) {
  for (auto& r : routines_)
    if (r.id == id) r.stopped = true;
}

void Behaviour::StopAllRoutines() {
  for (auto& r : routines_) r.stopped = true;
}

bool Behaviour::IsRoutineRunning(int id) const {
  return std::any_of(routines_.begin(), routines_.end(), [id](const RunningRoutine& r) { return r.id == id && !r.stopped; });
}

void Behaviour::ResumeRoutines() {
  // A step may start further routines; those are first resumed next frame.
  size_t count = routines_.size();
  bool anyStopped = false;
  for (size_t i = 0; i < count; ++i) {
    if (routines_[i].stopped) {
      anyStopped = true;
      continue;
    }
    // The step is moved out while it runs, so a routine that stops itself keeps its closure alive.
    Routine step = std::move(routines_[i].step);
    bool again = step();
    if (again && !routines_[i].stopped) {
      routines_[i].step = std::move(step);
    } else {
      routines_[i].stopped = true;
      anyStopped = true;
    }
  }
  if (anyStopped) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RunningRoutine& r) { return r.stopped; }),
                    routines_.end());
  }
}

}  // namespace engine
