#include "engine/scene/component.h"

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

bool Component::isDestroyed() const {
  return destroyRequested_ || destroyed_ || (gameObject_ && gameObject_->isDestroyed());
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_ && gameObject_->activeInHierarchy()) GameObject::DeliverEnableState(*this, enabled);
}

void Component::Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  component->destroyRequested_ = true;
  Engine::Get().QueueDestroy(component);
}

}  // namespace engine
