// Several writers update one save at the same moment: data tools and game processes, each a whole
// read-modify-write. Every write a writer reports done must be in the file afterwards, and the file must
// always read. Without the save's lock two writers read the same file and the later write drops the
// earlier one's key; with the fixed temporary name one writer renamed another's half-written file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/backend/headless/harness.h"
#include "engine/io/log.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/save_text.h"
#include "data/save/user_data_table.h"
#include "support/data_tool_run.h"
#include "support_engine/shell.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 20;
constexpr int kTools = 3;
constexpr int kGames = 2;

// A game process's own update of the save, as the game's store does it: load, change one key, save.
pid_t StartGameWriter(const std::string& key) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  engine::Log::SetConsoleEnabled(false);
  UserDataTable store("Quillon", false);
  bool ok = false;
  {
    const engine::FileLock lock = store.LockFile();
    store.Load();
    store.SetString(key, "game");
    ok = store.SaveNow();
  }
  ::_exit(ok ? 0 : 1);
}

}  // namespace

TEST(ConcurrentWriters, EveryAcknowledgedWriteIsKeptAndTheSaveAlwaysReads) {
  if (!fs::exists(DataToolPath())) GTEST_SKIP() << "skyrung-data is not built next to the tests";
  engine::Harness h;
  const std::string folder = h.dataFolder().string();
  std::vector<std::string> acknowledged;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::map<pid_t, std::string> games;
    for (int g = 0; g < kGames; ++g) {
      const std::string key = "G" + std::to_string(round) + "_" + std::to_string(g);
      const pid_t pid = StartGameWriter(key);
      ASSERT_GT(pid, 0) << "fork failed";
      games[pid] = key;
    }
    // The tools start together in the background; each prints its key and its exit status.
    std::string command = "(";
    for (int t = 0; t < kTools; ++t) {
      const std::string key = "T" + std::to_string(round) + "_" + std::to_string(t);
      command += "(SKYRUNG_RESOURCES='" SKYRUNG_SOURCE_DIR "/resources' '" + DataToolPath().string() + "' save set " +
                 key + " tool --data-dir '" + folder + "' >/dev/null 2>&1; echo " + key + " $?) & ";
    }
    command += "wait)";
    std::string output;
    testsupport::RunShell(command, output);
    std::istringstream lines(output);
    std::string key;
    int status = -1;
    int tools = 0;
    while (lines >> key >> status) {
      ++tools;
      if (status == 0) acknowledged.push_back(key);
    }
    EXPECT_EQ(tools, kTools) << output;
    for (const auto& [pid, gameKey] : games) {
      int wstatus = 0;
      ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
      EXPECT_TRUE(WIFEXITED(wstatus)) << gameKey << " did not end by itself";
      if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) acknowledged.push_back(gameKey);
    }

    // The main file itself reads, without falling back to the backup.
    UserDataTable store("Quillon", false);
    const auto bytes = engine::Resources::ReadFile(store.SaveFilePath());
    ASSERT_TRUE(bytes.has_value()) << "the save file is gone";
    ASSERT_TRUE(SaveText::Reads(engine::text::DecodeText(*bytes), EncryptHelper::GenerateDesKeyByString("Quillon")))
        << "the save file no longer reads";
    store.Load();
    for (const std::string& done : acknowledged) EXPECT_TRUE(store.HasKey(done)) << done << " was acknowledged but is lost";
  }
  EXPECT_EQ(acknowledged.size(), static_cast<size_t>(kRounds * (kTools + kGames))) << "every writer succeeds";
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}
