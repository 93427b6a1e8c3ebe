// What a command line names is checked before anything runs: a screenshot that could not be written, a
// resource folder without the game's data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support_engine/shell.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

TEST(CommandLineChecks, AnUnwritableScreenshotIsRefusedBeforeTheRun) {
  testsupport::TempFolder folder("skyrung-shot");
  fs::create_directories(folder.path() / "a-folder.png");
  const std::string cases[] = {
      (folder.path() / "no" / "such" / "shot.png").string(),
      (folder.path() / "a-folder.png").string(),
      "/proc/skyrung-shot.png",
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    std::string output;
    const int status = testsupport::RunShell(Quoted(SKYRUNG_GAME_BINARY) + " --scene Dev --frames 2 --screenshot " + Quoted(path), output);
    EXPECT_EQ(status, 2) << output;
    EXPECT_NE(output.find("skyrung: cannot write the screenshot to " + path + ": "), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << "nothing ran: " << output;
  }
  EXPECT_FALSE(fs::exists(folder.path() / "no"));
  EXPECT_TRUE(fs::is_empty(folder.path() / "a-folder.png"));
}

TEST(CommandLineChecks, AutoplayWithoutTheGamesDataIsAnError) {
  testsupport::TempFolder folder("skyrung-noresources");
  fs::create_directories(folder.path() / "empty");
  for (const fs::path& resources : {folder.path() / "missing", folder.path() / "empty"}) {
    SCOPED_TRACE(resources.string());
    std::string output;
    const int status = testsupport::RunShell(
        "SKYRUNG_RESOURCES=" + Quoted(resources.string()) + " " + Quoted(SKYRUNG_GAME_BINARY) + " --autoplay --runs 2", output);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("skyrung: no game data in the resource folder " + resources.string()), std::string::npos)
        << output;
    EXPECT_EQ(output.find("\"floor\""), std::string::npos) << "no run is reported: " << output;
  }
}

// With no display SDL would open its offscreen driver and the game would play where nobody sees it. Cut
// off after a minute if it does; refusing takes a moment.
TEST(CommandLineChecks, AWindowWithoutADisplayIsRefused) {
  std::string output;
  const int status = testsupport::RunShell(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 " + Quoted(SKYRUNG_GAME_BINARY), output);
  EXPECT_EQ(status, 2) << output;
  EXPECT_NE(output.find("skyrung: no display to open a window on; --headless or --screenshot run without one"),
            std::string::npos)
      << output;
}
