// Saves leave their disk work to the background writer: the caller goes on at once, every reader of the
// files waits for the writes still queued, nothing is lost or reordered, failures are logged by the
// writer, and the harness, the engine and the end of the process finish what is pending.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/bus/notifications.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/save/user_data.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/key_value_list.h"
#include "data/save/save_slot.h"
#include "data/save/user_data_table.h"
#include "play/directors/scene_director.h"
#include "support/play_scene_fixture.h"

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::WriteQueue;

namespace {

// Holds the writer at the start of every job until someone starts waiting for a file's writes (or the
// test lets it go), and counts both. Any wait lets it go, so a harness going away never hangs on it.
class HeldWriter {
 public:
  HeldWriter() {
    WriteQueue::FinishAll();
    WriteQueue::SetTestHooks({[this](const fs::path&) { HoldJob(); }, [this](const fs::path&) { OnWait(); }});
  }
  ~HeldWriter() {
    Open();
    WriteQueue::SetTestHooks({});
    WriteQueue::FinishAll();
  }
  HeldWriter(const HeldWriter&) = delete;
  HeldWriter& operator=(const HeldWriter&) = delete;

  // Holds the jobs that start from now on.
  void Close() {
    std::lock_guard lock(_mutex);
    _open = false;
  }
  void Open() {
    std::lock_guard lock(_mutex);
    _open = true;
    _changed.notify_all();
  }
  // Blocks until `n` jobs in all have reached the writer.
  void AwaitJobs(int n) {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _jobs >= n; });
  }
  int Jobs() {
    std::lock_guard lock(_mutex);
    return _jobs;
  }
  int Waits() {
    std::lock_guard lock(_mutex);
    return _waits;
  }
  bool Holding() {
    std::lock_guard lock(_mutex);
    return _holding;
  }

 private:
  void HoldJob() {
    std::unique_lock lock(_mutex);
    ++_jobs;
    _holding = !_open;
    _changed.notify_all();
    _changed.wait(lock, [&] { return _open; });
    _holding = false;
  }
  void OnWait() {
    {
      std::lock_guard lock(_mutex);
      ++_waits;
    }
    Open();
  }

  std::mutex _mutex;
  std::condition_variable _changed;
  bool _open = false;
  bool _holding = false;
  int _jobs = 0;
  int _waits = 0;
};

// The COIN a save file holds, read straight from the disk; nothing when it is absent or unreadable.
std::optional<int> CoinOnDisk(const fs::path& file, const std::string& userID) {
  auto bytes = engine::Resources::ReadFile(file);
  if (!bytes) return std::nullopt;
  UserDataTable probe(userID, false);
  if (!probe.LoadFromString(engine::text::DecodeText(*bytes)) || !probe.HasKey("COIN")) return std::nullopt;
  return probe.GetInt("COIN");
}

void ClearFolder(const fs::path& folder) {
  for (const auto& f : fs::directory_iterator(folder)) fs::remove_all(f.path());
}

struct BackgroundSaveTest : ::testing::Test {
  engine::Harness h;
};

}  // namespace

TEST_F(BackgroundSaveTest, ASaveReturnsBeforeItsWriteAndEveryReaderWaitsForIt) {
  struct Reader {
    const char* name;
    // Whether what it read shows the save of COIN 7.
    std::function<bool(const UserDataTable&)> sawTheSave;
  };
  const Reader readers[] = {
      {"Load",
       [](const UserDataTable&) {
         UserDataTable back("Quillon", false);
         back.Load();
         return back.HasKey("COIN") && back.GetInt("COIN") == 7;
       }},
      {"HasFile", [](const UserDataTable& s) { return s.HasFile(); }},
      {"HasSaveHistory", [](const UserDataTable& s) { return s.HasSaveHistory(); }},
      {"GetSaveFileBytes",
       [](const UserDataTable& s) {
         auto bytes = s.GetSaveFileBytes();
         UserDataTable back("Quillon", false);
         return bytes && back.LoadFromBytes(*bytes) && back.GetInt("COIN") == 7;
       }},
  };
  HeldWriter writer;
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    WriteQueue::FinishAll();
    ClearFolder(h.dataFolder());
    writer.Close();
    const int waitsBefore = writer.Waits();
    UserDataTable store("Quillon", false);
    store.SetInt("COIN", 7);
    ASSERT_TRUE(store.Save());
    // The writer cannot finish while it is held, so a save that waited for its write never got here.
    EXPECT_FALSE(fs::exists(store.SaveFilePath())) << "the save returned before its write";
    EXPECT_EQ(writer.Waits(), waitsBefore);
    EXPECT_TRUE(r.sawTheSave(store));
    EXPECT_EQ(writer.Waits(), waitsBefore + 1) << "the reader waited for the write";
    writer.Open();
  }
}

TEST_F(BackgroundSaveTest, SavesInARowLandInOrderWithTheNewestOnTopOfAValidBackup) {
  const auto backupCoin = [](const UserDataTable& store) {
    return CoinOnDisk(store.BackupFilePath(), "Quillon");
  };
  {
    SCOPED_TRACE("the writer free");
    UserDataTable store("Quillon", false);
    // On disk first, so the saves after it have a file to keep as the backup.
    store.SetInt("COIN", 1);
    ASSERT_TRUE(store.SaveNow());
    for (int n = 2; n <= 200; ++n) {
      store.SetInt("COIN", n);
      ASSERT_TRUE(store.Save());
    }
    UserDataTable back("Quillon", false);
    back.Load();
    EXPECT_EQ(back.GetInt("COIN"), 200);
    const std::optional<int> previous = backupCoin(store);
    ASSERT_TRUE(previous) << "the backup reads under the key";
    EXPECT_GE(*previous, 1);
    EXPECT_LT(*previous, 200);
  }
  {
    SCOPED_TRACE("the writer held on the first save");
    WriteQueue::FinishAll();
    ClearFolder(h.dataFolder());
    HeldWriter writer;
    UserDataTable store("Quillon", false);
    store.SetInt("COIN", 1);
    ASSERT_TRUE(store.Save());
    writer.AwaitJobs(1);
    for (int n = 2; n <= 50; ++n) {
      store.SetInt("COIN", n);
      ASSERT_TRUE(store.Save());
    }
    UserDataTable back("Quillon", false);
    back.Load();
    EXPECT_EQ(back.GetInt("COIN"), 50);
    EXPECT_EQ(writer.Jobs(), 2) << "the saves queued behind a running write became one write of the newest";
    EXPECT_EQ(backupCoin(store), 1) << "the write before the last is the backup";
  }
}

// A process that moves between data folders (the bot makes one a run) asks for a slot per folder: a slot
// no store holds stays while its write is queued, which still lands, is found again for its own file, and
// goes once its writes are done and another slot is asked for.
TEST_F(BackgroundSaveTest, ASlotNoStoreHoldsStaysForItsWriteAndThenGoes) {
  const fs::path first = h.dataFolder() / "UserData_First.txt";
  const std::string key = EncryptHelper::GenerateDesKeyByString("First");
  KeyValueList list;
  list.SetText("COIN", "7");
  HeldWriter writer;
  writer.Close();
  std::weak_ptr<SaveSlot> watched;
  {
    const std::shared_ptr<SaveSlot> slot = SaveSlot::For(first, key);
    watched = slot;
    ASSERT_TRUE(slot->Save(list));
  }
  writer.AwaitJobs(1);
  SaveSlot::For(h.dataFolder() / "UserData_Second.txt", key);
  EXPECT_FALSE(watched.expired()) << "a slot went while its write was held on the writer";
  EXPECT_EQ(SaveSlot::For(first, key), watched.lock()) << "its own file found another slot";
  writer.Open();
  ASSERT_TRUE(WriteQueue::Finish(first));
  EXPECT_EQ(CoinOnDisk(first, "First"), 7) << "the write of a slot whose store went";
  SaveSlot::For(h.dataFolder() / "UserData_Third.txt", key);
  EXPECT_TRUE(watched.expired()) << "a slot no store holds stayed after its writes";
}

TEST_F(BackgroundSaveTest, AFailedWriteIsLoggedByTheWriterAndReportedWithoutACrash) {
  struct Blocker {
    const char* name;
    // Makes the save's file impossible to write, given the data folder.
    std::function<void(const fs::path& folder)> block;
  };
  const Blocker blockers[] = {
      {"the data folder is a file", [](const fs::path& folder) { std::ofstream(folder) << "not a folder"; }},
      {"a folder has the save's name",
       [](const fs::path& folder) {
         fs::create_directories(folder / "UserData_Quillon.txt" / "inside");
       }},
  };
  // Which threads said the save failed.
  struct ThreadSink : engine::LogSink {
    std::vector<std::thread::id> threads;
    void Write(LogLevel, std::string_view message) override {
      if (message.find("[UserDataTable]save failed - ") != std::string_view::npos)
        threads.push_back(std::this_thread::get_id());
    }
  };
  for (const Blocker& b : blockers) {
    SCOPED_TRACE(b.name);
    const fs::path folder = h.dataFolder() / "blocked";
    fs::remove_all(folder);
    b.block(folder);
    engine::Paths::SetPersistentDataPath(folder);
    h.log().Clear();
    ThreadSink sink;
    engine::Log::AddSink(&sink);

    UserDataTable store("Quillon", false);
    store.SetInt("COIN", 5);
    EXPECT_TRUE(store.Save()) << "queued: its result is not known yet";
    EXPECT_FALSE(store.Flush()) << "the flush reports this write's own failure";
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[UserDataTable]save failed - " + store.SaveFilePath()));
    ASSERT_EQ(sink.threads.size(), 1u);
    EXPECT_NE(sink.threads[0], std::this_thread::get_id()) << "the writer says so, not the caller";
    EXPECT_TRUE(store.Save()) << "an earlier write's failure is not this one's";
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.SaveNow());
    engine::Log::RemoveSink(&sink);
    EXPECT_GE(sink.threads.size(), 2u);
    for (std::thread::id id : sink.threads) EXPECT_NE(id, std::this_thread::get_id());

    // Once the folder is usable again, the store's next save lands and says so, though the one before failed
    // (a save once answered with the previous write's result).
    fs::remove_all(folder);
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(store.SaveNow());
    UserDataTable back("Quillon", false);
    back.Load();
    EXPECT_EQ(back.GetInt("COIN"), 5);
    engine::Paths::SetPersistentDataPath(h.dataFolder());
  }
}

TEST(BackgroundSaveExitTest, ASaveRightBeforeTheHarnessGoesIsOnDisk) {
  const fs::path folder = fs::temp_directory_path() / ("skyrung-exit-save-" + std::to_string(getpid()));
  fs::remove_all(folder);
  HeldWriter writer;
  engine::HarnessOptions options;
  options.dataFolder = folder;
  std::optional<engine::Harness> h(std::in_place, options);
  UserDataTable store("Quillon", false);
  store.SetInt("COIN", 11);
  ASSERT_TRUE(store.Save());
  const fs::path file = store.SaveFilePath();
  // Held, the write can only be let go by someone waiting for it: here, the harness going away.
  writer.AwaitJobs(1);
  ASSERT_FALSE(fs::exists(file));
  h.reset();
  EXPECT_GE(writer.Waits(), 1) << "the harness waited for the write";
  EXPECT_EQ(CoinOnDisk(file, "Quillon"), 11);
  fs::remove_all(folder);
}

TEST(BackgroundSaveExitTest, ASaveRightBeforeTheProcessEndsIsOnDisk) {
  const fs::path folder = fs::temp_directory_path() / ("skyrung-exit-process-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path before = engine::Paths::PersistentDataPath();
  engine::Paths::SetPersistentDataPath(folder);
  WriteQueue::FinishAll();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log::SetConsoleEnabled(false);
    // The writer stays held until the process has begun to end: only the exit's own flush can finish it.
    // Never destroyed, as the writer may still be waking on them while the exit runs.
    static std::mutex& mutex = *new std::mutex;
    static std::condition_variable& changed = *new std::condition_variable;
    static bool ending = false;
    WriteQueue::SetTestHooks({[](const fs::path&) {
                                std::unique_lock lock(mutex);
                                changed.wait(lock, [] { return ending; });
                              },
                              {}});
    UserDataTable store("Quillon", false);
    store.SetInt("COIN", 13);
    if (!store.Save()) _exit(3);
    // Registered after the writer's own exit handler, so it runs first.
    std::atexit([] {
      std::lock_guard lock(mutex);
      ending = true;
      changed.notify_all();
    });
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(CoinOnDisk(folder / "UserData_Quillon.txt", "Quillon"), 13);
  engine::Paths::SetPersistentDataPath(before);
  fs::remove_all(folder);
}

namespace {

class BackgroundSavePlayTest : public PlaySceneFixture {
 protected:
  void SetUp() override {
    SaveReturningPlayer();
    Load();
  }
};

}  // namespace

// The game-over save is made in the frames that show the game over: they run on while its write is held,
// and the next reader gets it.
TEST_F(BackgroundSavePlayTest, FramesGoOnWhileTheRunsSaveIsBeingWritten) {
  StartRun();
  HeldWriter writer;
  SceneDirector::Notification().Send(Notifications::PlayerKilledByPoison);
  EXPECT_GT(game->StepSeconds(1.f), 0);
  EXPECT_EQ(GameSceneDirector::GameState(), State::GameOver);
  EXPECT_EQ(writer.Waits(), 0) << "no frame waited for the write";
  writer.AwaitJobs(1);
  EXPECT_TRUE(writer.Holding()) << "the save's write is still held after the frames";

  UserData saved;
  saved.Load();
  EXPECT_EQ(saved.PlayCount(), 1u);
  EXPECT_EQ(writer.Waits(), 1);
}
