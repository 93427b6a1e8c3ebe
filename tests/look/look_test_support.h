#pragma once
// Shared set-up of the look tests: a headless engine whose resource folder is this folder's fixtures.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "core/input_broadcaster.h"
#include "engine/io/paths.h"
#include "engine/scene/game_object.h"
#include "scene/scene_director.h"

inline std::filesystem::path LookFixtureRoot() {
  return std::filesystem::path(SKYRUNG_SOURCE_DIR) / "tests/look/fixtures";
}

// Points the resource folder somewhere for one test and puts the previous one back afterwards.
class ResourceRootScope {
 public:
  explicit ResourceRootScope(const std::filesystem::path& root) : previous_(engine::Paths::ResourceRoot()) {
    engine::Paths::SetResourceRoot(root);
  }
  ~ResourceRootScope() { engine::Paths::SetResourceRoot(previous_); }
  ResourceRootScope(const ResourceRootScope&) = delete;
  ResourceRootScope& operator=(const ResourceRootScope&) = delete;

 private:
  std::filesystem::path previous_;
};

// A bare director on its own object, as every scene has one; it becomes the current director at once.
inline SceneDirector* CreateTestDirector() {
  engine::GameObject* object = engine::GameObject::Create("Director", nullptr, false);
  object->AddComponent<InputBroadcaster>();
  auto* director = object->AddComponent<SceneDirector>();
  object->SetActive(true);
  return director;
}
