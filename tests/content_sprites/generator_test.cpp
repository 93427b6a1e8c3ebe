#include <gtest/gtest.h>

#include <fstream>

#include "content_sprites/sprite_files.h"
#include "support_engine/shell.h"

namespace fs = std::filesystem;
using namespace sprites_test;

// The committed sheets are build output of tools/sprites: a source edited without a re-run,
// or a sheet touched by hand, shows up here.
TEST(SpriteGenerator, ReproducesTheCommittedSheetsByteForByte) {
  if (!testsupport::HavePython())
    GTEST_SKIP() << "python3 not found: cannot re-run tools/sprites/generate.py";

  testsupport::TempFolder out("skyrung-sprites");
  std::string log;
  const fs::path script = fs::path(SKYRUNG_SOURCE_DIR) / "tools" / "sprites" / "generate.py";
  ASSERT_EQ(testsupport::RunShell("python3 '" + script.string() + "' --out '" + out.path().string() + "'", log), 0) << log;

  const std::vector<std::string> made = SheetFilesUnder(out.path());
  const std::vector<std::string> shipped = SheetFilesUnder(SpritesFolder());
  ASSERT_FALSE(made.empty()) << "the generator wrote nothing";
  EXPECT_EQ(made, shipped) << "the generator's files and the committed files differ in name";
  for (const std::string& rel : made) {
    if (!fs::exists(SpritesFolder() / rel)) continue;
    EXPECT_TRUE(Bytes(out.path() / rel) == Bytes(SpritesFolder() / rel))
        << rel << " differs from a fresh run: run python3 tools/sprites/generate.py and commit";
  }
}

// A second run into the same folder must give the same files: the generator clears its own
// groups, so stale frames cannot survive a rename, and nothing depends on what was there.
TEST(SpriteGenerator, RerunReplacesItsOwnGroupsAndKeepsForeignFiles) {
  if (!testsupport::HavePython())
    GTEST_SKIP() << "python3 not found: cannot re-run tools/sprites/generate.py";

  testsupport::TempFolder out("skyrung-sprites");
  fs::create_directories(out.path() / "Characters");
  { std::ofstream(out.path() / "Characters" / "Stale.png") << "old"; }
  { std::ofstream(out.path() / "README.md") << "catalogue"; }
  std::string log;
  const fs::path script = fs::path(SKYRUNG_SOURCE_DIR) / "tools" / "sprites" / "generate.py";
  ASSERT_EQ(testsupport::RunShell("python3 '" + script.string() + "' --out '" + out.path().string() + "'", log), 0) << log;

  EXPECT_FALSE(fs::exists(out.path() / "Characters" / "Stale.png")) << "a sheet no source makes was left behind";
  EXPECT_TRUE(fs::exists(out.path() / "README.md")) << "a file outside the generated groups was removed";
  EXPECT_EQ(SheetFilesUnder(out.path()), SheetFilesUnder(SpritesFolder()));
}
