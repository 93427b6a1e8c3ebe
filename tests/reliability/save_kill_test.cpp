// A child process saves progress in a loop, now and then finding its main file damaged and recovering
// from the backup, while this process kills it at random moments. After every kill the store must load
// to the last save the child acknowledged, the one after it (written, not yet acknowledged) or, when the
// kill came after a damage, the one before it: never to nothing.
//
// SKYRUNG_SAVE_KILLS=N asks for N kills (a few hundred by default).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "data/save/user_data_table.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "KillTest";
constexpr int kDamageEvery = 5;

[[noreturn]] void SaveForever(int ackFd, uint32_t seed) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  engine::Log::SetConsoleEnabled(false);
  std::mt19937 rng(seed);
  UserDataTable store(kUser, false);
  store.Load();
  int n = store.HasKey("N") ? store.GetInt("N") : 0;
  // Padding makes a save long enough for kills to land inside its writes.
  const std::string pad(2000 + rng() % 6000, 'p');
  for (;;) {
    ++n;
    store.SetInt("N", n);
    store.SetString("PAD", pad);
    if (!store.SaveNow()) _exit(3);
    if (write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    if (rng() % kDamageEvery == 0) {
      // The disk lost the main file's contents; the next start recovers from the backup.
      std::ofstream(store.SaveFilePath(), std::ios::binary | std::ios::trunc) << "\xFF\xFE#\0";
      UserDataTable recovered(kUser, false);
      recovered.Load();
      if (!recovered.HasKey("N")) _exit(5);
      n = recovered.GetInt("N");
      store = recovered;
    }
  }
}

int Kills() {
  const char* env = std::getenv("SKYRUNG_SAVE_KILLS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 300;
}

}  // namespace

TEST(SaveKillTest, EveryKillLeavesTheLastAcknowledgedSaveOrANeighbour) {
  const fs::path before = engine::Paths::PersistentDataPath();
  const fs::path dir = fs::temp_directory_path() / ("skyrung-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  engine::Paths::SetPersistentDataPath(dir);
  engine::LogCapture log;

  std::mt19937 rng(1224);
  int acked = 0;
  int outsideWindow = 0;
  const int kills = Kills();
  for (int k = 0; k < kills && outsideWindow == 0; ++k) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(fds[1], rng());
    }
    close(fds[1]);
    // Mostly inside the first saves (where start-up recovery runs), sometimes well into the loop.
    const int micros = static_cast<int>(rng() % (k % 4 == 0 ? 60000 : 8000));
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, code " << WEXITSTATUS(status);
    int value = 0;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acked = value;
    close(fds[0]);

    log.Clear();
    UserDataTable store(kUser, false);
    store.Load();
    if (acked == 0) continue;  // killed before anything was ever saved
    ASSERT_TRUE(store.HasKey("N")) << "kill " << k << ": the store loaded to nothing after save " << acked;
    const int loaded = store.GetInt("N");
    if (loaded < acked - 1 || loaded > acked + 1) {
      ++outsideWindow;
      ADD_FAILURE() << "kill " << k << ": loaded save " << loaded << ", last acknowledged " << acked;
    }
    // The next child starts from what was just loaded: that is the state it acknowledges from.
    acked = loaded;
  }
  EXPECT_GT(acked, 0) << "no save was ever acknowledged: the kills came too early to test anything";
  size_t kept = 0;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().filename().string().find(".corrupt-") != std::string::npos) ++kept;
  EXPECT_LE(kept, engine::Paths::kKeptAsideLimit);

  engine::Paths::SetPersistentDataPath(before);
  fs::remove_all(dir);
}
