#pragma once
// For counting a played run's frames as a device would run them: the running engine draws into `target`
// from now on, and the headless sound log, which keeps a copy of every sound played, is off (a device
// plays them and keeps none). Returns the render system, whose drawn-frame count the tests read.
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"

inline engine::RenderSystem& DrawPlayInto(engine::OffscreenTarget& target) {
  engine::Engine& engine = engine::Engine::Get();
  engine::RenderSystem& render = engine.GetSubsystem<engine::RenderSystem>();
  render.SetTarget(target.renderer());
  engine.GetSubsystem<engine::Audio>().SetRecording(false);
  return render;
}
