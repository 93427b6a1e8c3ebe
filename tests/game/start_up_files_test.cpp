// The game started on data folders a failing disk or a confused user leaves: nothing it reads at start-up
// may end it, hang it or lose the progress a good backup still holds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support_engine/shell.h"

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

struct StartUpFilesTest : ::testing::Test {
  testsupport::TempFolder data{"skyrung-start"};

  void SetUp() override { fs::create_directories(data.path()); }
  fs::path Save() const { return data.path() / "UserData_Quillon.txt"; }

  // A save of 777 coins, written twice so the backup beside it holds the same.
  void SaveWithBackup() const {
    for (int i = 0; i < 2; ++i) {
      std::string output;
      ASSERT_EQ(testsupport::RunShell(Quoted(SKYRUNG_DATA_TOOL) + " save set COIN 777 --data-dir " +
                                          Quoted(data.path().string()),
                                      output),
                0)
          << output;
    }
    ASSERT_TRUE(fs::is_regular_file(fs::path(Save()) += ".bak"));
  }

  // One second of the play scene on the folder; `output` is all the game said. A hang is cut short (status
  // 124) well past what a start takes on a loaded machine.
  int Start(std::string& output, const std::string& folder = "") const {
    const std::string command = "SKYRUNG_DATA_DIR=" + Quoted(folder.empty() ? data.path().string() : folder) +
                                " timeout 120 " + Quoted(SKYRUNG_GAME_BINARY) +
                                " --scene Game --headless --seconds 1 --report -";
    return testsupport::RunShell(command, output);
  }
  static nlohmann::json Report(const std::string& output) {
    const size_t open = output.find("{\n");
    return open == std::string::npos ? nlohmann::json() : nlohmann::json::parse(output.substr(open), nullptr, false);
  }
};

}  // namespace

TEST_F(StartUpFilesTest, PreferencesThatAreNoFileStartFromDefaults) {
  struct Case {
    const char* name;
    void (*plant)(const fs::path&);
  };
  const Case cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a symlink to a directory", [](const fs::path& p) { fs::create_directory_symlink("/", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
    const fs::path preferences = data.path() / "preferences.json";
    c.plant(preferences);
    std::string output;
    ASSERT_EQ(Start(output), 0) << output;
    EXPECT_EQ(Report(output).value("scene", ""), "Game") << output;
    EXPECT_NE(output.find("[Preferences] preferences file is not a regular file, starting with default preferences - " +
                          preferences.string()),
              std::string::npos)
        << output;
    EXPECT_TRUE(fs::exists(fs::symlink_status(preferences))) << "what was there is left where it was";
  }
}

TEST_F(StartUpFilesTest, ASaveThatCannotBeReadFallsBackToItsBackup) {
  struct Case {
    const char* name;
    void (*plant)(const fs::path&);
  };
  const Case cases[] = {
      // Reading the process's own memory from offset 0 fails with EIO: a real read error on a file that
      // opens and looks regular.
      {"a read error", [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); }},
      {"a directory", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
    SaveWithBackup();
    fs::remove(Save());
    c.plant(Save());
    std::string output;
    ASSERT_EQ(Start(output), 0) << output;
    const nlohmann::json report = Report(output);
    ASSERT_TRUE(report.contains("game")) << output;
    EXPECT_EQ(report["game"]["coins"], 777) << "the backup's progress";
    EXPECT_EQ(output.find("save lost"), std::string::npos) << output;
  }
}

TEST_F(StartUpFilesTest, ADataFolderThatIsAFileIsOneLineAndStatusTwo) {
  const fs::path file = data.path() / "not-a-folder";
  std::ofstream(file) << "x";
  for (const fs::path& folder : {file, file / "below"}) {
    SCOPED_TRACE(folder.string());
    std::string output;
    EXPECT_EQ(Start(output, folder.string()), 2) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("skyrung: "), std::string::npos) << output;
    EXPECT_NE(output.find(folder.string() + " ($SKYRUNG_DATA_DIR)"), std::string::npos) << output;
  }
}
