#pragma once
// A harness with the game registered, and helpers to read what the level templates are made of.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"

namespace engine {
class GameObject;
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The template made fresh; a failure (not a crash) when it is missing or says anything while built.
  engine::GameObject* Build(const std::string& path);
  // The log lines at warning level or above, one per line.
  std::string Complaints();

  engine::Harness harness;
};

// "Prefabs/Floor/<T>/Floor" with <T> replaced by `theme`.
std::string ForTheme(std::string_view pattern, std::string_view theme);
