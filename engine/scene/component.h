#pragma once
// Components live on game objects and own no other objects. Behaviours (behaviour.h) add the per-frame hooks.
#include <memory>
#include <typeinfo>

#include "engine/scene/handle.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
class Component;

// Told after its component's OnDisable and OnDestroy, so a helper held by a component can end with it
// without the component forwarding its hooks by hand. It leaves its component's list when it dies.
class ComponentLifetimeListener {
 public:
  ComponentLifetimeListener() = default;
  ComponentLifetimeListener(const ComponentLifetimeListener&) = delete;
  ComponentLifetimeListener& operator=(const ComponentLifetimeListener&) = delete;
  virtual ~ComponentLifetimeListener();

  virtual void OnComponentDisabled() {}
  virtual void OnComponentDestroyed() {}

 private:
  friend class Component;
  Component* listenedTo_ = nullptr;
  ComponentLifetimeListener* prev_ = nullptr;
  ComponentLifetimeListener* next_ = nullptr;
};

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // True once destruction of the component or its object has been asked for.
  bool isDestroyed() const;

  template <class T>
  T* GetComponent() const;
  // The component as a behaviour, or null; for hot loops that dispatch hooks (no type walk).
  Behaviour* asBehaviour() const { return behaviour_; }

  template <class T = Component>
  Handle<T> handle() {
    auto self = shared_from_this();
    return Handle<T>(std::weak_ptr<T>(std::shared_ptr<T>(self, dynamic_cast<T*>(self.get()))));
  }

  // Deferred to the end of the frame, like object destruction.
  static void Destroy(Component* component);

  // Lifecycle hooks common to every component.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // A listener belongs to at most one component; adding it again elsewhere moves it.
  void AddLifetimeListener(ComponentLifetimeListener& listener);
  void RemoveLifetimeListener(ComponentLifetimeListener& listener);

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;
  struct ListenerWalk;
  void TellListeners(void (ComponentLifetimeListener::*hook)());
  ComponentLifetimeListener* listeners_ = nullptr;
  ListenerWalk* walks_ = nullptr;  // walks in progress, innermost first
  GameObject* gameObject_ = nullptr;
  Behaviour* behaviour_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable delivered and not yet undone by OnDisable
  bool destroyRequested_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
