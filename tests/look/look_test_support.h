#pragma once
// Shared set-up of the look tests: a headless engine whose resource folder is this folder's fixtures.
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "support/test_scenes.h"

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

