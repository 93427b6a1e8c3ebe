// The save store against the states a crash or a damaged disk leaves behind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/user_data_table.h"

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// Each test plays out a restart: one table writes its files, the test alters them on disk, and a
// second table built with the same name loads whatever is left.
struct SaveRecoveryTest : ::testing::Test {
  engine::Harness h;

  // Gives an empty vector when ReadFile has no value, so comparing two results cannot tell a
  // missing file from an empty one.
  static std::vector<uint8_t> Read(const fs::path& file) {
    return engine::Resources::ReadFile(file).value_or(std::vector<uint8_t>{});
  }
  static void Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    // Truncating drops the old contents, so an empty vector leaves a file of zero bytes; the
    // stream closes on return, before the test goes on.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static const std::vector<uint8_t>& Damaged() {
    static const std::vector<uint8_t> bytes = {0xFF, 0xFE, '#', 0, '#', 0};
    return bytes;
  }
  // Two saves: the backup holds COIN 1, the main file COIN 2.
  static UserDataTable SavedTwice() {
    UserDataTable store("Quillon", false);
    store.SetInt("COIN", 1);
    // EXPECT rather than ASSERT: a fatal assertion returns from the function without a value,
    // which does not compile in one that returns a table.
    EXPECT_TRUE(store.SaveNow());
    store.SetInt("COIN", 2);
    EXPECT_TRUE(store.SaveNow());
    return store;
  }
  // Counts names in the data folder that begin with the save file's name and ".corrupt-"; rfind
  // from position 0 can match at the start only.
  size_t AsideCount(const UserDataTable& store) const {
    size_t n = 0;
    const std::string prefix = fs::path(store.SaveFilePath()).filename().string() + ".corrupt-";
    for (const auto& f : fs::directory_iterator(h.dataFolder()))
      if (f.path().filename().string().rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

}  // namespace

// Each state a crash can leave between moving a damaged file away and putting the backup back.
TEST_F(SaveRecoveryTest, AnAbsentOrUnreadableMainFileFallsBackToTheBackup) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture and get the table as a
    // parameter.
    void (*leave)(const UserDataTable&);
  };
  const Case cases[] = {
      {"main file gone", [](const UserDataTable& s) { fs::remove(s.SaveFilePath()); }},
      {"main file damaged", [](const UserDataTable& s) { Write(s.SaveFilePath(), Damaged()); }},
      {"main file empty", [](const UserDataTable& s) { Write(s.SaveFilePath(), {}); }},
      {"damaged, a copy already aside",
       [](const UserDataTable& s) {
         Write(s.SaveFilePath(), Damaged());
         Write(s.SaveFilePath() + ".corrupt-1", Damaged());
       }},
      {"main file gone, a half-written temporary beside it",
       [](const UserDataTable& s) {
         fs::remove(s.SaveFilePath());
         // The leftover must not be taken for a save: the value expected is still the backup's 1.
         Write(s.SaveFilePath() + ".tmp", {0xFF, 0xFE, 'A'});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one data folder, so the copies and temporaries of the case before have to go
    // first.
    for (const auto& f : fs::directory_iterator(h.dataFolder())) fs::remove_all(f.path());
    UserDataTable saved = SavedTwice();
    // Read before the damage is done, so the checks after loading compare with the bytes as they
    // were saved.
    const std::vector<uint8_t> backup = Read(saved.BackupFilePath());
    c.leave(saved);

    UserDataTable back("Quillon", false);
    back.Load();
    EXPECT_EQ(back.GetInt("COIN"), 1) << "the backup, not an empty store";
    EXPECT_EQ(Read(back.SaveFilePath()), backup) << "the good copy is back in place";
    // The backup has to survive its own restoring: afterwards both files hold the same bytes.
    EXPECT_EQ(Read(back.BackupFilePath()), backup);
    EXPECT_TRUE(back.HasFile());

    // Two more saves must not lose what was recovered (they once overwrote the backup with an empty store).
    back.SetInt("COIN", 3);
    ASSERT_TRUE(back.Save());
    UserDataTable again("Quillon", false);
    again.Load();
    EXPECT_EQ(again.GetInt("COIN"), 3);
  }
}

TEST_F(SaveRecoveryTest, AGoodMainFileIsPreferredAndNeverRewrittenByLoading) {
  UserDataTable saved = SavedTwice();
  // The time is checked beside the bytes because rewriting the same contents would leave the bytes
  // equal.
  const auto before = fs::last_write_time(saved.SaveFilePath());
  const auto mainBytes = Read(saved.SaveFilePath());
  UserDataTable back("Quillon", false);
  back.Load();
  EXPECT_EQ(back.GetInt("COIN"), 2);
  EXPECT_EQ(Read(saved.SaveFilePath()), mainBytes);
  EXPECT_EQ(fs::last_write_time(saved.SaveFilePath()), before);
  EXPECT_EQ(AsideCount(saved), 0u);
}

TEST_F(SaveRecoveryTest, OnlyTheBackupLeftAndItIsUnreadable) {
  UserDataTable saved = SavedTwice();
  fs::remove(saved.SaveFilePath());
  Write(saved.BackupFilePath(), Damaged());
  // Cleared so that the error found below must come from this load.
  h.log().Clear();
  UserDataTable back("Quillon", false);
  back.Load();
  EXPECT_FALSE(back.HasKey("COIN"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[UserDataTable]backup unreadable too - "));
  EXPECT_EQ(Read(saved.BackupFilePath()), Damaged()) << "loading changes nothing it cannot repair";
  EXPECT_FALSE(back.HasFile());
  EXPECT_TRUE(back.HasSaveHistory()) << "a returning player is not taken for a new one";
}

TEST_F(SaveRecoveryTest, KeptAsideCopiesStayFewAndNeverStopASave) {
  UserDataTable store("Quillon", false);
  // A folder already holding a thousand copies (the old limit) from a save that kept breaking.
  for (int n = 1; n <= 1000; ++n) Write(store.SaveFilePath() + ".corrupt-" + std::to_string(n), {'o', 'l', 'd'});
  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE(round);
    std::vector<uint8_t> damaged = Damaged();
    // The round's number makes each damage different, so the comparison below can tell this
    // round's copy from the earlier ones.
    damaged.push_back(static_cast<uint8_t>(round));
    Write(store.SaveFilePath(), damaged);
    store.SetInt("COIN", round);
    ASSERT_TRUE(store.SaveNow());
    EXPECT_EQ(AsideCount(store), engine::Paths::kKeptAsideLimit);
    EXPECT_EQ(Read(store.SaveFilePath() + ".corrupt-" + std::to_string(1000 + round)), damaged)
        << "the newest copy is the one just kept";
    // Round 1 keeps copy 1001 and expects 996 to be gone; round 8 keeps 1008 and expects 1003 to
    // be gone, itself a copy made in round 3.
    EXPECT_FALSE(fs::exists(store.SaveFilePath() + ".corrupt-" + std::to_string(1000 + round - 5)))
        << "the oldest go first";
  }
  UserDataTable back("Quillon", false);
  back.Load();
  EXPECT_EQ(back.GetInt("COIN"), 8);
}

// A bloated save once took seconds to read at 40,000 keys (every key looked up by walking the list).
// Read linearly this is a fraction of a second even under the sanitizers; read quadratically it is minutes.
TEST_F(SaveRecoveryTest, LoadingIsLinearInTheKeyCount) {
  constexpr int kKeys = 200000;
  std::string plain = "{";
  for (int i = 0; i < kKeys; ++i) plain += (i ? ",\"K" : "\"K") + std::to_string(i) + "\":\"v\"";
  plain += "}";
  // Encrypted under the key made from the table's own name, so that the table can read it.
  const std::string text = EncryptHelper::DesEncrypt(plain, EncryptHelper::GenerateDesKeyByString("Quillon"));

  UserDataTable back("Quillon", false);
  // Started after the text is built and encrypted, so loading alone is timed.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(back.LoadFromString(text));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(back.KeyCount(), static_cast<size_t>(kKeys));
  // Sorting the keys would put K10 before K2 and fail here.
  EXPECT_EQ(back.SerializeTable(), plain) << "the key order is the file's";
  // Walking the list for each of 200,000 keys would take about 20 billion steps; the bound is
  // loose enough for a slow machine.
  EXPECT_LT(seconds, 20.0);
}
