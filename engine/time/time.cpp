/*
 * Gives static access to the current engine's frame times, looking the state up on each call.
 * Without an engine, reads and writes go to one shared idle state.
 */
#include "engine/time/time.h"

#include "engine/app/engine.h"

namespace engine {

TimeState& Time::State() {
  if (Engine* e = Engine::Current()) return e->time();
  // Code running without an engine (plain unit tests) sees a clock that never moves.
  static TimeState idle;
  return idle;
}

float Time::deltaTime() {
  auto& s = State();
  // A physics step keeps its full length at any positive time scale: at 0.5 it is still
  // fixedDeltaTime, and at 0 it is 0.
  return s.inFixedStep ? s.fixedDeltaTime * (s.timeScale > 0 ? 1.f : 0.f) : s.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale < 0 ? 0 : scale; }
// The total is kept as a double and narrowed only here.
float Time::time() { return static_cast<float>(State().time); }
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
int Time::frameCount() { return State().frameCount; }
int Time::targetFrameRate() { return State().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }

}  // namespace engine
