/*
 * Enabling adds the renderable to the render system; disabling skips the removal if engine or
 * system is absent.
 */
#include "engine/render/world_renderable.h"

#include "engine/app/engine.h"
#include "engine/render/render_system.h"

namespace engine {

void WorldRenderable::OnEnable() { Engine::Get().GetSubsystem<RenderSystem>().Add(this); }

void WorldRenderable::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* r = e->FindSubsystem<RenderSystem>()) r->Remove(this);
}

}  // namespace engine
