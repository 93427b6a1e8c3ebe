#pragma once
// The scene object: a name, tag, layer, active flag, a transform and the components it owns.
// Destruction is deferred to the end of the frame, so an object taken out of play stays valid until then.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

// While one is open, the first object Create would put at the top level is made under `parent` instead.
// Instantiate opens one around a template's builder, so the template's root is in place before any of
// its creation hooks run and they see their parent, canvas and scene. Scopes nest; a scope with no
// parent still takes the first top-level object, so a template built inside another stays apart.
class CreationParentScope {
 public:
  explicit CreationParentScope(Transform* parent);
  ~CreationParentScope();
  CreationParentScope(const CreationParentScope&) = delete;
  CreationParentScope& operator=(const CreationParentScope&) = delete;

 private:
  friend class GameObject;
  Transform* parent_;
  CreationParentScope* outer_;
  bool taken_ = false;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // Creates an object at the top level of the active scene, or under `parent`. An object created
  // inactive gets its components' creation hooks only when it is first activated, so builders can set
  // fields before those run. Inside a CreationParentScope the first top-level object goes under the
  // scope's parent instead.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr, bool active = true);

  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) {
    if (layer != layer_) ++layerClock_;
    layer_ = layer;
  }
  // Counts layer changes anywhere, so whoever mirrors layers (the physics filter) skips the check while
  // nothing changed.
  static uint64_t layerClock() { return layerClock_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // The scene whose top level holds this object's root.
  Scene* scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }

  // This object first, then its children depth-first in sibling order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (auto& child : transform_.children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // Calls visit(T&) for each such component of this object and its subtree, parents first; it collects
  // nothing, so play can search a level without allocating.
  template <class T, class Visit>
  void ForEachComponentInChildren(Visit&& visit, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) visit(*t);
    for (auto& child : transform_.children_) child->ForEachComponentInChildren<T>(visit, includeInactive);
  }

  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    ForEachComponentInChildren<T>([&out](T& t) { out.push_back(&t); }, includeInactive);
  }

  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Asks for destruction at the end of the frame (this object and its children).
  static void Destroy(GameObject* object);
  bool isDestroyed() const { return destroyRequested_; }

  Handle<GameObject> handle() { return Handle<GameObject>(weak_from_this()); }

  // An active object by hierarchy path ("Canvas/Panel/Label"), searched from the top level of the
  // active scene and of the objects that survive scene changes. A leading '/' is allowed.
  static GameObject* Find(std::string_view path);

  // Keeps the object (it must be at the top level) through scene changes.
  void DontDestroyOnLoad();

 private:
  friend class Transform;
  friend class Engine;
  friend class Component;
  explicit GameObject(std::string name);
  void Attach(std::shared_ptr<Component> component);
  // Brings the cached activeInHierarchy of this subtree up to date and delivers the hooks that follow.
  void RefreshActive(bool parentActive);
  static void DeliverEnableState(Component& c, bool shouldBeLive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  static inline uint64_t layerClock_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyRequested_ = false;
  Scene* scene_ = nullptr;
  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
