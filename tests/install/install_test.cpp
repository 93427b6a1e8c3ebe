// The installed game: the desktop layout under a prefix, and a binary that runs from there alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/paths.h"
#include "support_engine/shell.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunShell;
using testsupport::TempFolder;

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Installs this build under `prefix`; the output goes to the test's log on failure.
bool Install(const fs::path& prefix, const std::string& options = "") {
  std::string output;
  const int status = RunShell(Quoted(SKYRUNG_CMAKE_COMMAND) + " --install " + Quoted(SKYRUNG_BUILD_DIR) +
                                  " --prefix " + Quoted(prefix) + options,
                              output);
  EXPECT_EQ(status, 0) << output;
  return status == 0;
}

// Runs the installed game from inside the prefix, with nothing in the environment pointing at resources.
int RunInstalled(const fs::path& prefix, const std::string& arguments, std::string& output) {
  return RunShell("cd " + Quoted(prefix) + " && env -u SKYRUNG_RESOURCES -u SKYRUNG_DATA_DIR bin/skyrung " +
                      arguments,
                  output);
}

// Width and height from a PNG's header, or zeros.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
  const std::string bytes = ReadText(file);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto word = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {word(16), word(20)};
}

TEST(Install, LaysTheGameOutAsADesktopGame) {
  TempFolder prefix("skyrung-install");
  ASSERT_TRUE(Install(prefix.path()));
  const fs::path& p = prefix.path();
  // The time service too, or the installed game's gift could never be had, and the data tool.
  for (const char* binary : {"bin/skyrung", "bin/skyrung-timeservice", "bin/skyrung-data"})
    EXPECT_TRUE(fs::is_regular_file(p / binary)) << binary;
  const fs::path resources = p / "share/skyrung/resources";
  // The fonts are never committed, so they are the part most easily left behind.
  for (const char* file : {"Fonts/BMHANNA_11yrs_ttf.ttf", "Fonts/cinecaption226.ttf", "Fonts/Russian.ttf",
                           "LevelData.txt", "Settings/Cipher.json", "Sprites/UI/Portraits.png"})
    EXPECT_TRUE(fs::is_regular_file(resources / file)) << file;

  const std::string entry = ReadText(p / "share/applications/skyrung.desktop");
  for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Skyrung\n", "\nExec=skyrung\n",
                           "\nIcon=skyrung\n", "\nCategories=Game;"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;

  for (uint32_t size : {16u, 32u, 48u, 64u, 128u, 256u, 512u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(PngSize(p / "share/icons/hicolor" / folder / "apps/skyrung.png"), std::make_pair(size, size)) << folder;
  }
}

// A stripped install keeps no symbol table in any of the three programs, and they still run.
TEST(Install, AStrippedInstallLeavesNoSymbols) {
  TempFolder prefix("skyrung-install");
  ASSERT_TRUE(Install(prefix.path(), " --strip"));
  for (const char* binary : {"bin/skyrung", "bin/skyrung-timeservice", "bin/skyrung-data"}) {
    SCOPED_TRACE(binary);
    std::string sections;
    ASSERT_EQ(RunShell("readelf -S " + Quoted(prefix.path() / binary), sections), 0) << sections;
    EXPECT_EQ(sections.find(".symtab"), std::string::npos);
    EXPECT_EQ(sections.find(".debug_info"), std::string::npos);
  }
  std::string output;
  EXPECT_EQ(RunShell(Quoted(prefix.path() / "bin/skyrung-data") + " key Quillon", output), 0) << output;
}

TEST(Install, InstalledGamePlaysFromItsPrefixAndNeverFromTheSourceTree) {
  TempFolder prefix("skyrung-install");
  ASSERT_TRUE(Install(prefix.path()));
  const std::string run = "--scene Game --headless --seconds 2 --report -";

  std::string output;
  ASSERT_EQ(RunInstalled(prefix.path(), run, output), 0) << output;
  EXPECT_EQ(output.find("[Paths] no resource folder"), std::string::npos) << output;
  EXPECT_EQ(output.find("not found"), std::string::npos) << output;
  const auto report = nlohmann::json::parse(output.substr(output.rfind("\n{") + 1), nullptr, false);
  ASSERT_FALSE(report.is_discarded()) << output;
  EXPECT_EQ(report.value("scene", ""), "Game");

  // With its resources gone the installed copy says where it looked, though the source tree it was built
  // from is still there to be read.
  fs::rename(prefix.path() / "share/skyrung/resources", prefix.path() / "share/skyrung/gone");
  ASSERT_TRUE(fs::is_directory(fs::path(SKYRUNG_SOURCE_DIR) / "resources"));
  output.clear();
  RunInstalled(prefix.path(), run, output);
  const fs::path expected = fs::weakly_canonical(prefix.path()) / "share/skyrung/resources";
  EXPECT_NE(output.find("[Paths] no resource folder - " + expected.string()), std::string::npos) << output;
}

// The committed icons are what the generator makes of today's portraits.
TEST(Install, IconsMatchTheirGenerator) {
  if (!testsupport::HavePython()) GTEST_SKIP() << "no python3";
  TempFolder out("skyrung-icons");
  const fs::path source(SKYRUNG_SOURCE_DIR);
  std::string output;
  ASSERT_EQ(RunShell("python3 " + Quoted(source / "packaging/make_icons.py") + " " + Quoted(out.path()), output), 0)
      << output;
  size_t compared = 0;
  for (const auto& entry : fs::directory_iterator(source / "packaging/icons")) {
    const fs::path fresh = out.path() / entry.path().filename();
    EXPECT_TRUE(fs::is_regular_file(fresh)) << entry.path().filename() << " is no longer made";
    EXPECT_EQ(ReadText(entry.path()), ReadText(fresh)) << entry.path().filename() << " is stale";
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<size_t>(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator())));
}

TEST(Install, ResourcesBesideTheBinaryComeBeforeTheInstalledLayout) {
  TempFolder root("skyrung-layout");
  const fs::path bin = root.path() / "bin";
  const fs::path installed = root.path() / "share" / engine::Paths::applicationName() / "resources";
  fs::create_directories(bin);
  EXPECT_EQ(engine::Paths::ResourceRootBeside(bin), fs::path());
  fs::create_directories(installed);
  EXPECT_EQ(engine::Paths::ResourceRootBeside(bin), installed);
  fs::create_directories(bin / "resources");
  EXPECT_EQ(engine::Paths::ResourceRootBeside(bin), bin / "resources");
  EXPECT_EQ(engine::Paths::ResourceRootBeside({}), fs::path());
}

}  // namespace
