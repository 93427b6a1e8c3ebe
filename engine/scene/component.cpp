/*
 * Keeps a component's linked list of lifetime listeners and turns enable and destroy requests into
 * work for GameObject and Engine. Listener and component point at each other without owning, so
 * whichever dies first unlinks itself. TellListeners records its walk in walks_, where removal can
 * find and repair the cursor.
 */
#include "engine/scene/component.h"

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

ComponentLifetimeListener::~ComponentLifetimeListener() {
  if (listenedTo_) listenedTo_->RemoveLifetimeListener(*this);
}

// A listener may leave (or make another leave) while being told; a walk's cursor steps past it.
struct Component::ListenerWalk {
  ComponentLifetimeListener* next;
  ListenerWalk* outer;
};

Component::~Component() {
  for (ComponentLifetimeListener* l = listeners_; l;) {
    ComponentLifetimeListener* next = l->next_;
    // A null listenedTo_ makes the listener's own destructor skip a component that no longer
    // exists.
    l->listenedTo_ = nullptr;
    l->prev_ = l->next_ = nullptr;
    l = next;
  }
}

void Component::AddLifetimeListener(ComponentLifetimeListener& listener) {
  if (listener.listenedTo_ == this) return;
  if (listener.listenedTo_) listener.listenedTo_->RemoveLifetimeListener(listener);
  // Appended, so listeners are told in the order they were added.
  ComponentLifetimeListener** link = &listeners_;
  ComponentLifetimeListener* prev = nullptr;
  while (*link) {
    prev = *link;
    link = &(*link)->next_;
  }
  *link = &listener;
  listener.prev_ = prev;
  listener.next_ = nullptr;
  listener.listenedTo_ = this;
}

void Component::RemoveLifetimeListener(ComponentLifetimeListener& listener) {
  if (listener.listenedTo_ != this) return;
  // With A being told and the cursor on B, removing B moves the cursor to C, so no walk follows an
  // unlinked listener.
  for (ListenerWalk* w = walks_; w; w = w->outer)
    if (w->next == &listener) w->next = listener.next_;
  if (listener.prev_)
    listener.prev_->next_ = listener.next_;
  else
    listeners_ = listener.next_;
  if (listener.next_) listener.next_->prev_ = listener.prev_;
  listener.listenedTo_ = nullptr;
  listener.prev_ = listener.next_ = nullptr;
}

void Component::TellListeners(void (ComponentLifetimeListener::*hook)()) {
  ListenerWalk walk{listeners_, walks_};
  walks_ = &walk;
  while (walk.next) {
    ComponentLifetimeListener* l = walk.next;
    // The cursor advances before the hook runs, because the hook may delete l.
    walk.next = l->next_;
    (l->*hook)();
  }
  walks_ = walk.outer;
}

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
  // On an inactive object only the flag changes; RefreshActive reads it once the object is
  // activated.
  if (gameObject_ && gameObject_->activeInHierarchy()) GameObject::DeliverEnableState(*this, enabled);
}

void Component::Destroy(Component* component) {
  // A repeated request stops here, so this call queues a component at most once.
  if (!component || component->destroyRequested_) return;
  component->destroyRequested_ = true;
  Engine::Get().QueueDestroy(component);
}

}  // namespace engine
