/*
 * Checks how material descriptions are cached. A description is read from the current resource
 * folder on first use, later loads build separate instances from what was kept, and a failed
 * lookup is not remembered. The test removes the file after the first load and then switches to a
 * second folder, so each result shows where its values came from.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "engine/render/material.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk when the function returns.
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace

TEST(Material, ADescriptionIsReadOncePerResourceFolderAndEachLoadIsItsOwnInstance) {
  Harness h;
  const fs::path first = h.dataFolder() / "first";
  const fs::path second = h.dataFolder() / "second";
  WriteText(first / "Materials" / "Pulse.json", R"({"shader": "Glow", "floats": {"_GlowStrength": 0.5}})");
  // Same name and key as in the first folder but a different value, so 0.5 or 0.25 tells which
  // folder answered.
  WriteText(second / "Materials" / "Pulse.json", R"({"shader": "Glow", "floats": {"_GlowStrength": 0.25}})");
  Paths::SetResourceRoot(first);

  auto a = Material::Load("Materials/Pulse");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->kind(), MaterialKind::Glow);
  EXPECT_FLOAT_EQ(a->GetFloat("_GlowStrength"), 0.5f);
  // Gone from the folder: a second load no longer reads it.
  fs::remove(first / "Materials" / "Pulse.json");
  auto b = Material::Load("Materials/Pulse");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  a->SetFloat("_GlowStrength", 1);
  EXPECT_FLOAT_EQ(b->GetFloat("_GlowStrength"), 0.5f) << "a change to one instance stays in it";
  // Instance a now holds 1. A fresh load that still gives 0.5 shows the write did not reach the
  // kept description.
  EXPECT_FLOAT_EQ(Material::Load("Materials/Pulse")->GetFloat("_GlowStrength"), 0.5f) << "nor reaches the template";

  Paths::SetResourceRoot(second);
  auto c = Material::Load("Materials/Pulse");
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->GetFloat("_GlowStrength"), 0.25f) << "another resource folder has its own descriptions";

  // An unknown name is not kept: every attempt still says so.
  EXPECT_EQ(Material::Load("Materials/Nothing"), nullptr);
  EXPECT_EQ(Material::Load("Materials/Nothing"), nullptr);
  // One warning for each failed attempt. The count covers the whole test, so it also shows that
  // the successful loads above warned about nothing.
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 2);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Material] not found : Materials/Nothing"));
  Paths::SetResourceRoot({});
}
