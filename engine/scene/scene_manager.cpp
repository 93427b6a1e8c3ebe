/*
 * Holds the scene builders by name and passes load requests to the engine. LoadScene only asks for
 * the change; the builder is fetched separately through FindBuilder. The active scene itself
 * belongs to the engine, so those calls need a running one.
 */
#include "engine/scene/scene_manager.h"

#include <map>

#include "engine/app/engine.h"
#include "engine/io/log.h"

namespace engine {
namespace {

std::map<std::string, SceneManager::Builder>& Registry() {
  static std::map<std::string, SceneManager::Builder> registry;
  return registry;
}

}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Registry().count(name) > 0; }

std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> names;
  for (auto& [name, _] : Registry()) names.push_back(name);
  return names;
}

void SceneManager::ClearRegistry() { Registry().clear(); }

// The pointer refers into the registry: adding other scenes leaves it valid, ClearRegistry does
// not.
const SceneManager::Builder* SceneManager::FindBuilder(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

void SceneManager::LoadScene(const std::string& name) {
  // Checked before the request, so an unknown name leaves the current scene in place.
  if (!IsRegistered(name)) {
    Log::Error("[SceneManager] scene not registered : " + name);
    return;
  }
  Engine::Get().RequestSceneLoad(name);
}

const std::string& SceneManager::ActiveSceneName() { return Engine::Get().activeScene().name(); }

Scene& SceneManager::ActiveScene() { return Engine::Get().activeScene(); }

}  // namespace engine
