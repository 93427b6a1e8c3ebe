#include "foundation/pool/object_pool.h"

#include <stdexcept>

#include "engine/io/log.h"
#include "engine/math/quat.h"
#include "engine/scene/prefab_registry.h"

namespace Oakhollow {

ObjectPool::ObjectPool(const std::string& poolName)
    : _poolRootObject(engine::GameObject::Create(poolName)->handle()) {}

std::string_view ObjectPool::TemplateKey(std::string_view templatePath) {
  size_t slash = templatePath.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? templatePath : templatePath.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

ObjectPool::Kind& ObjectPool::KindOf(std::string_view key) {
  auto it = _managedObjectTable.find(key);
  if (it != _managedObjectTable.end()) {
    if (it->second.holder.get()) return it->second;
    _managedObjectTable.erase(it);
  }
  // The root's handle throws a clear error if the pool outlived its scene.
  engine::GameObject* holder = engine::GameObject::Create(std::string(key), &_poolRootObject->transform());
  return _managedObjectTable.emplace(std::string(key), Kind{holder->handle(), 0}).first->second;
}

engine::GameObject* ObjectPool::GetObjectRoot(std::string_view templatePath) {
  return HolderOfKey(TemplateKey(templatePath));
}

engine::GameObject* ObjectPool::Instantiate(std::string_view templatePath, std::string_view key) {
  if (!engine::Prefabs::Exists(templatePath)) return nullptr;
  engine::GameObject* object = engine::Prefabs::Instantiate(templatePath);
  if (!object) return nullptr;
  object->SetName(std::string(key));
  // Made now, while something is being made anyway: the holder's room for this one coming back.
  Kind& kind = KindOf(key);
  kind.holder->transform().ReserveChildren(++kind.made);
  ++_made;
  return object;
}

void ObjectPool::CreateObject(std::string_view templatePath, int count) {
  std::string_view key = TemplateKey(templatePath);
  engine::GameObject* holder = HolderOfKey(key);
  for (int i = 0; i < count; ++i) {
    engine::GameObject* object = Instantiate(templatePath, key);
    if (!object) throw std::runtime_error("[ObjectPool]Invalid prefab path - " + std::string(templatePath));
    object->transform().SetParent(&holder->transform(), false);
    object->SetActive(false);
  }
}

engine::GameObject* ObjectPool::Get(std::string_view templatePath) {
  std::string_view key = TemplateKey(templatePath);
  engine::GameObject* holder = HolderOfKey(key);
  if (holder->transform().childCount() == 0) {
    // The pool grows on demand: the pre-made spares are a warm-up, not a limit.
    engine::GameObject* object = Instantiate(templatePath, key);
    if (!object) engine::Log::Error("[ObjectPool]Invalid prefab path - " + std::string(templatePath));
    return object;
  }
  // The first child has waited longest: returned objects go to the end.
  engine::GameObject& spare = holder->transform().GetChild(0)->gameObject();
  spare.transform().SetParent(nullptr);
  spare.SetActive(true);
  return &spare;
}

bool ObjectPool::HasObject(std::string_view templatePath) {
  return GetObjectRoot(templatePath)->transform().childCount() > 0;
}

void ObjectPool::Keep(engine::GameObject* objectToKeep, bool resetRotation) {
  if (!objectToKeep) return;
  objectToKeep->SetActive(false);
  engine::GameObject* holder = HolderOfKey(objectToKeep->name());
  objectToKeep->transform().SetParent(&holder->transform());
  objectToKeep->transform().SetPosition({0, 0, 0});
  if (resetRotation) objectToKeep->transform().SetLocalRotation(engine::Quat{});
  // Once more in case a disable hook switched it back on.
  objectToKeep->SetActive(false);
}

}  // namespace Oakhollow
