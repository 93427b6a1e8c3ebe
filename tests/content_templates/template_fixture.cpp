/*
 * Gives each test a newly filled prefab registry and a log free of registration messages, so that
 * whatever Build finds in the log belongs to the path it built.
 */
#include "template_fixture.h"

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"

void TemplateTest::SetUp() {
  engine::Prefabs::Clear();
  RegisterGame();
  RegisterTooling();
  harness.log().Clear();
}

void TemplateTest::TearDown() { engine::Prefabs::Clear(); }

// A failed build is reported here but still returned as null, so callers must check before using
// it.
engine::GameObject* TemplateTest::Build(const std::string& path) {
  harness.log().Clear();
  engine::GameObject* object = engine::Prefabs::Instantiate(path);
  EXPECT_NE(object, nullptr) << path;
  EXPECT_EQ(Complaints(), "") << path;
  return object;
}

std::string TemplateTest::Complaints() {
  std::string out;
  for (const auto& line : harness.log().lines())
    if (line.level != engine::LogLevel::Info) out += line.message + "\n";
  return out;
}

std::string ForTheme(std::string_view pattern, std::string_view theme) {
  std::string out(pattern);
  // Only the first "<T>" is replaced; a pattern without one comes back unchanged.
  if (size_t at = out.find("<T>"); at != std::string::npos) out.replace(at, 3, theme);
  return out;
}
