/*
 * Maps resource paths to builder functions and runs them to make objects. Exists and Instantiate
 * share one lookup, which prefers an exact path over any family prefix. Instantiate then runs the
 * builder inside a parent scope and checks where the object ended up.
 */
#include "engine/scene/prefab_registry.h"

#include <map>

#include "engine/io/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

struct Registry {
  std::map<std::string, Prefabs::Builder, std::less<>> exact;
  std::map<std::string, Prefabs::Builder, std::less<>> families;
};

Registry& Get() {
  static Registry registry;
  return registry;
}

const Prefabs::Builder* Lookup(std::string_view path) {
  auto& r = Get();
  if (auto it = r.exact.find(path); it != r.exact.end()) return &it->second;
  // The longest matching prefix serves the path.
  const Prefabs::Builder* best = nullptr;
  size_t bestLength = 0;
  for (auto& [prefix, builder] : r.families) {
    // With "Prefabs/" and "Prefabs/Floor/" registered, "Prefabs/Floor/3" goes to the second, 14
    // characters against 8. The >= lets an empty prefix match too, as a catch-all.
    if (path.substr(0, prefix.size()) == prefix && prefix.size() >= bestLength) {
      best = &builder;
      bestLength = prefix.size();
    }
  }
  return best;
}

}  // namespace

void Prefabs::Register(const std::string& path, Builder builder) { Get().exact[path] = std::move(builder); }

void Prefabs::RegisterFamily(const std::string& prefix, Builder builder) { Get().families[prefix] = std::move(builder); }

bool Prefabs::Exists(std::string_view path) { return Lookup(path) != nullptr; }

GameObject* Prefabs::Instantiate(std::string_view path, Transform* parent) {
  const Builder* builder = Lookup(path);
  if (!builder) {
    Log::Warning("[Prefabs] template not found : " + std::string(path));
    return nullptr;
  }
  GameObject* object = nullptr;
  {
    CreationParentScope scope(parent);
    // The builder gets the full path, so a family builder can read the part after its prefix.
    object = (*builder)(std::string(path));
  }
  // A builder whose first top-level object was not its root still gets it placed, if late.
  if (object && parent && object->transform().parent() != parent) object->transform().SetParent(parent, false);
  return object;
}

void Prefabs::Clear() {
  Get().exact.clear();
  Get().families.clear();
}

}  // namespace engine
