/*
 * Checks UserDataTable, the ordered key and value store behind a player's save, from single values
 * down to the bytes on disk. A save file is a byte-order mark and UTF-16LE text holding base64,
 * which holds DES-encrypted JSON under a key made from the user ID. Most tests write with one
 * store and read with a second one, so that a result can come only from the disk. The rest cover
 * damaged or foreign files, which are set aside while loading falls back to the previous save or
 * to an empty store, and the mode that keeps values in the engine's preferences instead.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

#include "datatable/test_resources.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/user_data_table.h"

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

struct SaveTest : ::testing::Test {
  engine::Harness h;
  datatest::TempResources res;

  // A file that cannot be read comes back as an empty list, so a comparison with expected bytes
  // fails instead of stopping the run.
  static std::vector<uint8_t> Read(const std::string& file) { return engine::Resources::ReadFile(file).value_or(std::vector<uint8_t>{}); }
  static void Write(const std::string& file, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps the bytes exactly as given; text mode may change line ends on some
    // platforms.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The plain JSON inside a save file, taken apart layer by layer.
  static std::string Plain(const std::string& file, const std::string& userID) {
    std::vector<uint8_t> bytes = Read(file);
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    // What is left is base64 text, one UTF-16 unit for each character. It must be a single
    // unbroken line.
    std::string base64 = engine::text::Utf16BytesToUtf8(bytes.data(), bytes.size());
    EXPECT_EQ(base64.find_first_of("\r\n"), std::string::npos);
    return EncryptHelper::DesDecrypt(base64, EncryptHelper::GenerateDesKeyByString(userID));
  }
};

// Each row aims at one weak spot of a JSON writer or reader: quotes and backslashes, control
// characters, scripts outside ASCII, an emoji that needs two UTF-16 units, an empty key, and
// slashes.
const std::pair<std::string, std::string> kHardTexts[] = {
    {"quote", "say \"hi\""},
    {"back\\slash", "C:\\path\\"},
    {"controls", "\b\f\n\r\t\x01\x1F\x7F end"},
    {"korean", "펠코의 탑"},
    {"japanese", "塔を登る"},
    {"russian", "Башня"},
    {"emoji", "\xF0\x9F\x8E\xAE"},
    {"", "empty key"},
    {"slash/", "</script>"},
};

}  // namespace

TEST_F(SaveTest, HardTextsSurviveSaveAndLoad) {
  UserDataTable store("Quillon", false);
  for (const auto& [k, v] : kHardTexts) store.SetString(k, v);
  // INT_MIN has no positive counterpart in an int, so code that parses the digits first and then
  // changes the sign would overflow here.
  store.SetInt("COIN", INT_MIN);
  store.SetInt("BEST", 123);
  ASSERT_TRUE(store.SaveNow());
  EXPECT_EQ(fs::path(store.SaveFilePath()).filename(), "UserData_Quillon.txt");
  EXPECT_FALSE(fs::exists(store.SaveFilePath() + ".tmp"));

  // The second store shares only the user ID with the first, which gives it the same path and the
  // same key.
  UserDataTable back("Quillon", false);
  back.Load();
  for (const auto& [k, v] : kHardTexts) EXPECT_EQ(back.GetString(k), v) << k;
  EXPECT_EQ(back.GetInt("COIN"), INT_MIN);
  EXPECT_EQ(back.GetInt("BEST"), 123);
  EXPECT_EQ(back.SerializeTable(), store.SerializeTable()) << "same keys in the same order";
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);
}

TEST_F(SaveTest, FileLayoutIsExact) {
  UserDataTable store("Quillon", false);
  ASSERT_TRUE(store.SaveNow());
  EXPECT_EQ(Plain(store.SaveFilePath(), "Quillon"), "{}");
  UserDataTable empty("Quillon", false);
  empty.Load();
  EXPECT_EQ(empty.KeyCount(), 0u);

  store.SetString("b", "\"\\\b\f\n\r\t\x01~\x7F" "é펠\xF0\x9F\x8E\xAE");
  store.SetInt("a", -5);
  ASSERT_TRUE(store.SaveNow());
  // Everything outside printable ASCII is escaped, DEL included, while "~" stays as it is. The
  // emoji U+1F3AE becomes the surrogate pair d83c and dfae. Key "b" stays ahead of "a" because the
  // order is that of insertion, and the integer is written as quoted text.
  EXPECT_EQ(Plain(store.SaveFilePath(), "Quillon"),
            R"({"b":"\"\\\b\f\n\r\t\u0001~\u007f\u00e9\ud3a0\ud83c\udfae","a":"-5"})");
}

// A file may hold values the game never writes (numbers, lists, null: older builds, a hand edit). They
// keep their form through a load and a save; a key keeps its place when set again and goes to the end
// when it comes back after a delete, many keys past the store's spare room included.
TEST_F(SaveTest, ValuesOfEveryKindKeepTheirFormAndKeysTheirOrder) {
  const std::string plain = R"({"n":5,"s":"x","list":[1,{"d":null}],"yes":true,"f":1.5,"none":null})";
  UserDataTable store("Quillon", false);
  ASSERT_TRUE(store.LoadFromString(EncryptHelper::DesEncrypt(plain, EncryptHelper::GenerateDesKeyByString("Quillon"))));
  EXPECT_EQ(store.SerializeTable(), plain);
  EXPECT_EQ(store.GetInt("n"), 5);
  EXPECT_EQ(store.GetString("n"), std::nullopt) << "a number is not text";
  // 1.5 is not cut down to 1: a number with a fraction counts as no integer, gives 0 and logs an
  // error.
  EXPECT_EQ(store.GetInt("f"), 0);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[UserDataTable]value is not an integer - f"));

  // Deleting "s" and setting it again moves it to the end, while "n" is only set and keeps the
  // first place. Its form does change, from the number 5 to the text "6".
  store.DeleteKey("s");
  store.SetInt("n", 6);
  store.SetString("s", "y");
  const std::string edited = R"({"n":"6","list":[1,{"d":null}],"yes":true,"f":1.5,"none":null,"s":"y"})";
  EXPECT_EQ(store.SerializeTable(), edited);
  ASSERT_TRUE(store.SaveNow());
  EXPECT_EQ(Plain(store.SaveFilePath(), "Quillon"), edited);

  std::string many = "{";
  for (int i = 0; i < 40; ++i) {
    const std::string key = "KEY_NUMBER_" + std::to_string(i) + "_OF_A_LONG_RUN";
    store.SetInt(key, i);
    // This builds the expected JSON by hand, with a comma before each entry but the first. It is
    // compared only after DeleteAll, when the same forty keys are added again.
    many += (i ? ",\"" : "\"") + key + "\":\"" + std::to_string(i) + "\"";
  }
  many += "}";
  store.DeleteKey("n");
  EXPECT_FALSE(store.HasKey("n"));
  // The loaded text had six keys; without "n" five remain beside the forty new ones.
  EXPECT_EQ(store.KeyCount(), 5u + 40u);
  store.DeleteAll();
  EXPECT_EQ(store.SerializeTable(), "{}");
  for (int i = 0; i < 40; ++i) store.SetInt("KEY_NUMBER_" + std::to_string(i) + "_OF_A_LONG_RUN", i);
  EXPECT_EQ(store.SerializeTable(), many) << "the entries of deleted keys carry no old values";
}

TEST_F(SaveTest, AnotherUsersFileDoesNotLoadAndLeavesAUsableStore) {
  UserDataTable a("Alice", false);
  a.SetInt("COIN", 77);
  ASSERT_TRUE(a.SaveNow());
  UserDataTable b("Bob", false);
  // The copy has the name Bob's store looks for, but its content is encrypted under the key made
  // from Alice's ID.
  fs::copy_file(a.SaveFilePath(), b.SaveFilePath());
  b.Load();
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[UserDataTable::LoadFromString]Execption - "));
  EXPECT_FALSE(b.HasKey("COIN"));
  EXPECT_EQ(b.KeyCount(), 0u);
  EXPECT_TRUE(fs::exists(b.SaveFilePath() + ".corrupt-1")) << "the unreadable file is kept, not overwritten";
  b.SetInt("COIN", 1);
  ASSERT_TRUE(b.Save());
  // A new store has to see the value straight after Save, without a separate wait for the write.
  UserDataTable again("Bob", false);
  again.Load();
  EXPECT_EQ(again.GetInt("COIN"), 1);

  // The in-memory form of a save crosses the same way.
  auto bytes = a.GetSaveFileBytes();
  ASSERT_TRUE(bytes);
  UserDataTable other("Carol", false);
  // Carol's key does not fit Alice's bytes, so the call reports failure through its result.
  EXPECT_FALSE(other.LoadFromBytes(*bytes));
  UserDataTable same("Alice", false);
  EXPECT_TRUE(same.LoadFromBytes(*bytes));
  EXPECT_EQ(same.GetInt("COIN"), 77);
}

TEST_F(SaveTest, DamagedFilesFallBackToTheLastGoodSave) {
  struct Damage {
    const char* name;
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> apply;
  };
  // The cases break different layers. Ten bytes from the end is the low byte of the fifth last
  // character, whose bits belong to the last cipher block, where the padding sits. The last case
  // is encrypted correctly and fails only because its JSON is a list, so decryption alone must not
  // count as success.
  const Damage damages[] = {
      {"cut in half", [](std::vector<uint8_t> b) { b.resize(b.size() / 2); return b; }},
      {"flipped byte", [](std::vector<uint8_t> b) { b[b.size() - 10] ^= 0x01; return b; }},
      {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>{}; }},
      {"only the mark", [](std::vector<uint8_t>) { return std::vector<uint8_t>{0xFF, 0xFE}; }},
      {"random bytes", [](std::vector<uint8_t> b) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 rng(7);
         for (auto& x : b) x = static_cast<uint8_t>(rng());
         return b;
       }},
      {"not an object", [](std::vector<uint8_t>) {
         return engine::text::Utf8ToUtf16LeBytes(EncryptHelper::DesEncrypt("[1, 2]", EncryptHelper::GenerateDesKeyByString("Quillon")), true);
       }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    // Each case starts with an empty folder; a file left over from the case before would change
    // the number in the ".corrupt-" names checked below.
    for (const auto& f : fs::directory_iterator(h.dataFolder())) fs::remove_all(f.path());
    h.log().Clear();
    UserDataTable store("Quillon", false);
    store.SetInt("COIN", 1);
    ASSERT_TRUE(store.SaveNow());
    // The second save turns the first into the backup. The main file then holds 2 and the backup
    // 1, so reading 1 later proves where the value came from.
    store.SetInt("COIN", 2);
    ASSERT_TRUE(store.SaveNow());
    std::vector<uint8_t> broken = d.apply(Read(store.SaveFilePath()));
    Write(store.SaveFilePath(), broken);

    UserDataTable back("Quillon", false);
    back.Load();
    EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[UserDataTable::LoadFromString]Execption - "));
    EXPECT_EQ(back.GetInt("COIN"), 1) << "the previous save, not nothing";
    EXPECT_TRUE(back.HasFile());
    EXPECT_EQ(Read(store.SaveFilePath() + ".corrupt-1"), broken) << "the damaged file is kept as it was";

    // Without a backup the store is empty but usable.
    Write(store.SaveFilePath(), broken);
    // With the backup gone there is nothing to fall back to. The file set aside earlier is still
    // there, so this one gets the next number.
    fs::remove(store.BackupFilePath());
    UserDataTable bare("Quillon", false);
    bare.Load();
    EXPECT_FALSE(bare.HasKey("COIN"));
    bare.SetString("NAME", "new");
    EXPECT_EQ(bare.GetString("NAME"), "new");
    EXPECT_TRUE(fs::exists(store.SaveFilePath() + ".corrupt-2"));
  }
}

TEST_F(SaveTest, SavingOverAnUnreadableFileKeepsItAside) {
  UserDataTable store("Quillon", false);
  Write(store.SaveFilePath(), {0xFF, 0xFE, 'x', 0});
  // The store never loaded the file, so the check for an unreadable predecessor has to happen in
  // the save itself.
  store.SetInt("COIN", 3);
  ASSERT_TRUE(store.SaveNow());
  EXPECT_EQ(Read(store.SaveFilePath() + ".corrupt-1"), (std::vector<uint8_t>{0xFF, 0xFE, 'x', 0}));
  EXPECT_FALSE(fs::exists(store.BackupFilePath())) << "an unreadable file never becomes the backup";
}

TEST_F(SaveTest, MissingKeysAndOddValues) {
  UserDataTable store("Quillon", false);
  EXPECT_EQ(store.GetInt("NONE"), 0);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[UserDataTable]key not found - NONE"));
  EXPECT_EQ(store.GetString("NONE"), std::nullopt);
  store.SetString("TEXT", "12abc");
  // Leading digits are not enough: "12abc" gives 0 and an error, not 12.
  EXPECT_EQ(store.GetInt("TEXT"), 0);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[UserDataTable]value is not an integer - TEXT"));
  store.SetInt("N", 5);
  EXPECT_EQ(store.GetString("N"), "5") << "integers are kept as text";
  store.DeleteKey("N");
  EXPECT_FALSE(store.HasKey("N"));
  store.DeleteAll();
  EXPECT_EQ(store.KeyCount(), 0u);
  EXPECT_FALSE(store.HasFile());
  store.Load();  // no file: nothing happens
  // Only warnings are counted, because the lookups above have logged errors on purpose.
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
}

TEST_F(SaveTest, PreferenceModeUsesTheStoredPreferences) {
  UserDataTable store("Quillon", true);
  EXPECT_FALSE(store.HasFile());
  EXPECT_EQ(store.GetInt("COIN"), 0);
  store.SetInt("COIN", 9);
  store.SetString("NAME", "펠코");
  EXPECT_EQ(engine::Preferences::GetInt("COIN"), 9);
  EXPECT_TRUE(store.HasKey("NAME"));
  ASSERT_TRUE(store.Save());
  EXPECT_TRUE(fs::exists(engine::Preferences::FilePath()));
  EXPECT_FALSE(store.HasFile()) << "no save file in this mode";
  EXPECT_FALSE(store.GetSaveFileBytes());
  // Reload reads the preferences from disk again, so the name found afterwards proves that Save
  // wrote them.
  engine::Preferences::Reload();
  EXPECT_EQ(store.GetString("NAME"), "펠코");
  store.DeleteAll();
  EXPECT_FALSE(engine::Preferences::HasKey("COIN"));
}
