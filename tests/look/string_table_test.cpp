/*
 * Checks the string table from parsing a text to choosing a language: which lines are kept or
 * reported, how lookups load tables on demand, and how the language is stored and read back. A
 * lookup by table name loads that table if needed, and the last one loaded successfully answers
 * the lookups that give only a key. Changing the language drops the loaded tables and writes the
 * choice to the preferences. The last test parses the game's own string files and compares their
 * keys across languages.
 */
#include "services/strings/string_table.h"

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/io/preferences.h"
#include "look_test_support.h"

using engine::LogLevel;

namespace {

// Member order matters: the harness exists before the resource folder is redirected, and the
// folder is put back before the harness goes away.
class StringTableTest : public ::testing::Test {
 protected:
  engine::Harness harness;
  ResourceRootScope resources{LookFixtureRoot()};
  StringTable table;

  // Also writes the language to the preferences, as ChangeLanguage does for any caller.
  void UseLanguage(eLanguage language) { table.ChangeLanguage(language); }
};

}  // namespace

TEST_F(StringTableTest, FileFormatKeepsWellFormedLinesAndReportsTheRest) {
  UseLanguage(eLanguage::English);
  ASSERT_TRUE(table.LoadStringTable("Sample"));

  EXPECT_EQ(table.Get("HELLO"), "Hello there") << "spaces around '=' are free; the first definition stays";
  // The file holds a backslash followed by an n, which the parser turns into a real line break.
  EXPECT_EQ(table.Get("TWO_LINES"), "first\nsecond");
  EXPECT_EQ(table.Get("EMPTY_VALUE"), "");
  EXPECT_TRUE(table.IsExist("EMPTY_VALUE"));
  // A line with two separators is rejected whole, so not even its first part becomes a key.
  EXPECT_FALSE(table.IsExist("A"));
  EXPECT_FALSE(table.IsExist("# greetings used by the tests"));

  auto& log = harness.log();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[StringTable]string parsing error - A=B=C"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[StringTable]string parsing error - no separator here"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[StringTable/LoadStringTable]already exist key - HELLO"));
  // The exact count shows that comments and an empty value are not reported as errors.
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST(StringTableFormat, WindowsLineEndingsAndUntrimmedErrorLines) {
  engine::LogCapture log;
  StringTable::Table parsed;
  // Covers three cases at once: a carriage return is trimmed from a good value, a bad line keeps
  // its leading spaces and carriage return in the report, and the last line counts although no
  // line break follows it.
  StringTable::ParseStringTable("KEY = value\r\n  bad line\r\nLAST=x\\n", parsed);
  EXPECT_EQ(parsed, (StringTable::Table{{"KEY", "value"}, {"LAST", "x\n"}}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[StringTable]string parsing error -   bad line\r"))
      << "the line is reported as it was read";
}

TEST_F(StringTableTest, MissingKeyAnswersTheKeyAndMissingTableTheEmptyText) {
  UseLanguage(eLanguage::English);
  // Nothing has loaded Sample before this call, so the lookup itself has to do it.
  EXPECT_EQ(table.Get("Sample", "NOPE"), "NOPE");
  EXPECT_TRUE(harness.log().Contains(LogLevel::Error, "[StringTable]not exist key - NOPE in Sample"));

  // Here the table is missing, not just the key, so the answer is an empty text instead of the
  // key.
  EXPECT_EQ(table.Get("Absent", "HELLO"), "");
  EXPECT_TRUE(harness.log().Contains(LogLevel::Error, "[StringTable]not exist table - Absent"));
  EXPECT_FALSE(table.IsExist("Absent", "HELLO"));
  EXPECT_EQ(table.Get("HELLO"), "Hello there") << "a failed load leaves the using table alone";
}

TEST_F(StringTableTest, TableWithoutFileIsRetriedOnEveryLookup) {
  std::filesystem::path root = harness.dataFolder() / "res";
  std::filesystem::create_directories(root / "Strings/en");
  // Nests inside the fixture's own redirection and ends first, so each scope restores the folder
  // it found.
  ResourceRootScope late{root};
  UseLanguage(eLanguage::English);

  harness.log().Clear();
  EXPECT_FALSE(table.LoadStringTable("Late"));
  EXPECT_TRUE(harness.log().lines().empty()) << "a table without a file is not an error to load";
  EXPECT_EQ(table.Get("Late", "K"), "");

  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the next lookup reads it. That lookup succeeds only because the earlier failure was not
  // remembered.
  std::ofstream(root / "Strings/en/Late.txt") << "K=arrived\n";
  EXPECT_EQ(table.Get("Late", "K"), "arrived");
}

TEST_F(StringTableTest, LoadAndUnloadReportMisuse) {
  UseLanguage(eLanguage::English);
  EXPECT_TRUE(table.LoadStringTable("Sample"));
  // Loading twice is refused with false and a warning, while the table loaded first stays usable.
  EXPECT_FALSE(table.LoadStringTable("Sample"));
  EXPECT_TRUE(harness.log().Contains(LogLevel::Warning, "[StringTable]already loaded - Sample"));

  table.UnloadStringTable("Sample");
  // The first unload succeeds; the second finds nothing and logs an error without throwing.
  table.UnloadStringTable("Sample");
  EXPECT_TRUE(harness.log().Contains(LogLevel::Error, "[StringTable/Remove]not exist table - Sample"));
  EXPECT_EQ(table.Get("Sample", "HELLO"), "Hello there") << "an unloaded table loads again on demand";
}

TEST_F(StringTableTest, ChangeLanguageForgetsTablesAndStoresTheChoice) {
  UseLanguage(eLanguage::English);
  ASSERT_EQ(table.Get("Sample", "HELLO"), "Hello there");

  table.ChangeLanguage(eLanguage::Japanese);
  EXPECT_EQ(table.Language(), eLanguage::Japanese);
  EXPECT_EQ(engine::Preferences::GetInt("LANGUAGE"), 3);

  harness.log().Clear();
  // No table is in use after the change, so the key comes back unchanged. This call and the next
  // each log one warning, which makes the count of 2.
  EXPECT_EQ(table.Get("HELLO"), "HELLO");
  EXPECT_FALSE(table.IsExist("HELLO"));
  EXPECT_EQ(harness.log().Count(LogLevel::Warning), 2);
  EXPECT_TRUE(harness.log().Contains(LogLevel::Warning, "[StringTable]set using table name at first"));

  EXPECT_EQ(table.Get("Sample", "HELLO"), "こんにちは");
  EXPECT_EQ(table.Get("HELLO"), "こんにちは") << "the reloaded table is the using table again";

  // The setting reaches the next owner, as a new scene's table would read it.
  engine::Preferences::Reload();
  // A separate table that knows nothing of the first one; after the reload, the stored setting is
  // all that can tell it the language.
  StringTable next;
  next.SetDefaultLanguage();
  EXPECT_EQ(next.Language(), eLanguage::Japanese);
}

TEST(StringTableLanguage, DefaultLanguageFromSettingOrDevice) {
  // Stored values are taken as they are, even 0 and 9, which name no supported language; only a
  // missing setting makes the locale count. The locale is matched by its whole language part
  // without regard to case, so "RU_ru" is Russian but "kok_IN" does not pass for "ko".
  struct Case {
    const char* locale;  // as the system reports it
    int stored;  // -1: no setting yet
    eLanguage expected;
    int storedAfter;
  };
  const Case cases[] = {
      {"de_DE", -1, eLanguage::English, 2},  // a German phone
      {"en_US", -1, eLanguage::English, 2},
      {"", -1, eLanguage::English, 2},
      {"ko_KR", -1, eLanguage::Korean, 1},
      {"ja", -1, eLanguage::Japanese, 3},
      {"RU_ru", -1, eLanguage::Russian, 4},
      {"kok_IN", -1, eLanguage::English, 2},  // Konkani, not Korean
      {"ko_KR", 4, eLanguage::Russian, 4},  // the stored choice wins over the device
      {"en", 0, eLanguage::Unknown, 0},
      {"en", 9, static_cast<eLanguage>(9), 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "locale \"" << c.locale << "\", stored " << c.stored);
    // A new harness per case, so that a setting stored by one case does not decide the next.
    engine::Harness harness;
    harness.backend().SetSystemLocale(c.locale);
    // Has to happen before SetDefaultLanguage, which would otherwise store a choice of its own.
    if (c.stored >= 0) engine::Preferences::SetInt("LANGUAGE", c.stored);

    StringTable table;
    table.SetDefaultLanguage();
    EXPECT_EQ(table.Language(), c.expected);
    EXPECT_EQ(engine::Preferences::GetInt("LANGUAGE", -1), c.storedAfter);
    if (c.stored < 0) {
      // Rereads the settings, so a value held only in memory would be lost here and -1 would come
      // back.
      engine::Preferences::Reload();
      EXPECT_EQ(engine::Preferences::GetInt("LANGUAGE", -1), c.storedAfter) << "saved to the file at once";
    }
  }
}

TEST(StringTableLanguage, FolderPerLanguageFallsBackToEnglish) {
  engine::LogCapture log;
  EXPECT_EQ(StringTable::StringFolderNameByLanguage(eLanguage::Korean), "kr");
  EXPECT_EQ(StringTable::StringFolderNameByLanguage(eLanguage::English), "en");
  EXPECT_EQ(StringTable::StringFolderNameByLanguage(eLanguage::Japanese), "jp");
  EXPECT_EQ(StringTable::StringFolderNameByLanguage(eLanguage::Russian), "rs");
  // Checked before the unsupported values are tried: the four supported languages must not produce
  // a warning.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(StringTable::StringFolderNameByLanguage(eLanguage::Unknown), "en");
  EXPECT_EQ(StringTable::StringFolderNameByLanguage(static_cast<eLanguage>(-3)), "en");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[StringTable]Not supported language - 0"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[StringTable]Not supported language - -3"));
}

// The shipped texts: every language has both tables, they parse cleanly, they hold the same keys, and
// the keys the game's code asks for by name are there.
TEST(StringTableShipped, EveryLanguageHasTheSameCleanTables) {
  const std::filesystem::path root = std::filesystem::path(SKYRUNG_SOURCE_DIR) / "resources";
  const char* folders[] = {"kr", "en", "jp", "rs"};
  const char* tables[] = {"UI", "Character"};
  const char* uiKeys[] = {
      "BEST_RECORD", "FLOOR_UNIT", "START_100F_MODE", "START_INFINITE_MODE", "START_AFTER_TOUCH",
      "QUIT_BY_ANDROID_BACK", "COIN_MESSAGE_FOR_STAGE_CLEAR", "END_100F_MODE1", "END_100F_MODE2",
      "END_100F_MODE3", "END_100F_MODE4", "GIFT_COIN_MESSAGE", "MORE_TIME_TO_NEXT_GIFT", "NEWORK_STATE_BAD",
      "TUTORIAL_TOUCH", "TUTORIAL_HOLD_TOUCH", "TUTORIAL_SIDE_MOVE", "TUTORIAL_DOWN_MOVE", "TUTORIAL_END",
      "MESSAGE_NEW_CHARACTER1", "MESSAGE_NEW_CHARACTER2", "MESSAGE_SHORT_MONEY_TO_GET_CHARACTER",
      "RANDOM_CHARACTER_MODE", "BM_SUCCESS", "GACHA_TRY_AGAIN1", "GACHA_TRY_AGAIN2", "GACHA_FAIL_CHEER_UP",
      "GACHA_FAIL_NEW_CHARACTER_SPEECH", "GACHA_FAIL_NEW_CHARACTER_DESC"};

  // Collects absent files instead of failing at once, so the files that do exist are still
  // checked.
  std::string missing;
  for (const char* tableName : tables) {
    // Starts empty for each table, because the UI and Character tables have different keys.
    std::set<std::string> reference;
    for (const char* folder : folders) {
      std::filesystem::path file = root / "Strings" / folder / (std::string(tableName) + ".txt");
      if (!std::filesystem::exists(file)) {
        missing += " " + std::string(folder) + "/" + tableName;
        continue;
      }
      SCOPED_TRACE(file.string());
      engine::LogCapture log;
      StringTable::Table parsed;
      // Binary mode hands the bytes to the parser as they are stored, carriage returns included.
      std::ifstream in(file, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      StringTable::ParseStringTable(text, parsed);
      // Anything the parser logs, such as a malformed line or a repeated key, becomes a failure
      // that shows the message.
      for (const auto& line : log.lines()) ADD_FAILURE() << line.message;

      std::set<std::string> keys;
      for (const auto& [key, value] : parsed) {
        keys.insert(key);
        EXPECT_FALSE(value.empty()) << key;
      }
      // The first folder whose file exists sets the reference; if the one for kr is absent, en
      // takes its place.
      if (reference.empty()) reference = keys;
      EXPECT_EQ(keys, reference) << "every language holds the keys of the first one";
      if (std::string(tableName) == "UI") {
        for (const char* key : uiKeys) EXPECT_TRUE(keys.contains(key)) << key;
      }
    }
  }
  // Reached after all comparisons, so the skip tells of absent files without hiding failures
  // already recorded.
  if (!missing.empty()) GTEST_SKIP() << "shipped string files not there yet:" << missing;
}
