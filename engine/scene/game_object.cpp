#include "engine/scene/game_object.h"

#include "engine/app/engine.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

CreationParentScope* g_creationScope = nullptr;

}  // namespace

CreationParentScope::CreationParentScope(Transform* parent) : parent_(parent), outer_(g_creationScope) {
  g_creationScope = this;
}

CreationParentScope::~CreationParentScope() { g_creationScope = outer_; }

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
  Engine& engine = Engine::Get();
  std::shared_ptr<GameObject> object(new GameObject(std::move(name)));
  GameObject* raw = object.get();
  raw->activeSelf_ = active;
  if (!parent && g_creationScope && !g_creationScope->taken_) {
    g_creationScope->taken_ = true;
    parent = g_creationScope->parent_;
  }
  if (parent) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(std::move(object));
    raw->activeInHierarchy_ = active && parent->gameObject().activeInHierarchy();
  } else {
    raw->scene_ = &engine.activeScene();
    raw->scene_->roots_.push_back(std::move(object));
    raw->activeInHierarchy_ = active;
  }
  return raw;
}

Scene* GameObject::scene() const {
  const GameObject* root = this;
  while (root->transform_.parent_) root = &root->transform_.parent_->gameObject();
  return root->scene_;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  if (activeInHierarchy_) DeliverEnableState(*c, c->enabled_);
}

void GameObject::DeliverEnableState(Component& c, bool shouldBeLive) {
  if (c.destroyed_) return;
  // The caller goes on with this object after the hooks, so nothing they call may free it meanwhile.
  Engine::WalkScope walk(Engine::Current());
  if (shouldBeLive && !c.live_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
      // Awake may have disabled it or deactivated the object.
      if (!c.enabled_ || !c.gameObject_->activeInHierarchy_) return;
    }
    c.live_ = true;
    c.OnEnable();
  } else if (!shouldBeLive && c.live_) {
    c.live_ = false;
    c.OnDisable();
    // A hook that turned it back on has already started afresh.
    if (!c.live_) c.TellListeners(&ComponentLifetimeListener::OnComponentDisabled);
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent_;
  RefreshActive(parent ? parent->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  Engine::WalkScope walk(Engine::Current());
  activeInHierarchy_ = now;
  // Hooks may add components or children, so walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    DeliverEnableState(c, now && c.enabled_);
    if (activeInHierarchy_ != now) return;  // a hook changed our state again; that call finished the job
  }
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    auto child = transform_.children_[i];
    child->RefreshActive(activeInHierarchy_);
  }
}

void GameObject::Destroy(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  object->destroyRequested_ = true;
  Engine::Get().QueueDestroy(object);
}

namespace {

// The first active object named `name` exactly `depth` levels below `g`, in sibling order. `deeper`
// turns true when some object at that depth has children, so the search must go on.
GameObject* FindAtDepth(GameObject& g, std::string_view name, int depth, bool& deeper) {
  Transform& t = g.transform();
  if (depth == 0) {
    if (t.childCount() > 0) deeper = true;
    return g.name() == name ? &g : nullptr;
  }
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeInHierarchy()) continue;
    if (GameObject* found = FindAtDepth(child, name, depth - 1, deeper)) return found;
  }
  return nullptr;
}

// Breadth-first, so the shallowest active match wins. One level at a time from the top, so a lookup needs
// no queue and allocates nothing; the trees are shallow.
GameObject* FindByName(const std::vector<std::shared_ptr<GameObject>>& roots, std::string_view name) {
  for (int depth = 0;; ++depth) {
    bool deeper = false;
    for (auto& o : roots) {
      if (!o->activeInHierarchy()) continue;
      if (GameObject* g = FindAtDepth(*o, name, depth, deeper)) return g;
    }
    if (!deeper) return nullptr;
  }
}

}  // namespace

GameObject* GameObject::Find(std::string_view path) {
  Engine* engine = Engine::Current();
  if (!engine || path.empty()) return nullptr;
  bool rooted = path.front() == '/';
  if (rooted) path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash == std::string_view::npos && !rooted) {
    if (GameObject* g = FindByName(engine->activeScene().roots_, path)) return g;
    return FindByName(engine->persistentScene().roots_, path);
  }
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (Scene* scene : {&engine->activeScene(), &engine->persistentScene()}) {
    for (auto& root : scene->roots_) {
      if (root->name() != first || !root->activeInHierarchy()) continue;
      Transform* t = rest.empty() ? &root->transform() : root->transform().Find(rest);
      if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
  }
  return nullptr;
}

void GameObject::DontDestroyOnLoad() {
  if (transform_.parent_) return;  // only top-level objects can survive on their own
  Engine& engine = Engine::Get();
  Scene& persistent = engine.persistentScene();
  if (scene_ == &persistent) return;
  auto& roots = scene_->roots_;
  for (auto it = roots.begin(); it != roots.end(); ++it) {
    if (it->get() == this) {
      auto self = *it;
      roots.erase(it);
      scene_ = &persistent;
      persistent.roots_.push_back(std::move(self));
      return;
    }
  }
}

}  // namespace engine
