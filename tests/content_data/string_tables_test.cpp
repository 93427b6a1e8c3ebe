// The shipped string tables, read with the game's own parser: clean files, the same keys in all four
// languages, and every key that the code or the data tables look up present with a real text. A missing
// key would show the player the key itself.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "services/strings/language.h"
#include "services/strings/string_table.h"
#include "data/tables/game_info_table_factory.h"
#include "data/gamedata/skill_types.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "shipped_content.h"

namespace {

// Keys of table "UI" that the code asks for by name.
const char* const kKeysUsedByCode[] = {
    "BEST_RECORD", "FLOOR_UNIT", "START_100F_MODE", "START_INFINITE_MODE", "START_AFTER_TOUCH",
    "QUIT_BY_ANDROID_BACK", "COIN_MESSAGE_FOR_STAGE_CLEAR", "END_100F_MODE1", "END_100F_MODE2", "END_100F_MODE3",
    "END_100F_MODE4", "GIFT_COIN_MESSAGE", "MORE_TIME_TO_NEXT_GIFT", "NEWORK_STATE_BAD", "TUTORIAL_TOUCH",
    "TUTORIAL_HOLD_TOUCH", "TUTORIAL_SIDE_MOVE", "TUTORIAL_DOWN_MOVE", "TUTORIAL_END", "MESSAGE_NEW_CHARACTER1",
    "MESSAGE_NEW_CHARACTER2", "MESSAGE_SHORT_MONEY_TO_GET_CHARACTER", "RANDOM_CHARACTER_MODE", "BM_SUCCESS",
    "BM_PRICE", "GACHA_TRY_AGAIN1", "GACHA_TRY_AGAIN2", "GACHA_FAIL_CHEER_UP", "GACHA_FAIL_NEW_CHARACTER_SPEECH",
    "GACHA_FAIL_NEW_CHARACTER_DESC", "NOT_SUPPORTED_FEATURE", "MESSAGE_UNLOCK_CHARACTER1", "MESSAGE_UNLOCK_CHARACTER2",
    "RESTART_QUESTION", "MESSAGE_SHORT_MONEY", "NEXT_GIFT_NOT_READY",
};

std::string FilePath(std::string_view folder, std::string_view table) {
  return "Strings/" + std::string(folder) + "/" + std::string(table) + ".txt";
}

// A table parsed by the game's parser; every line the parser logs is a fault of the file.
StringTable::Table Parse(std::string_view folder, std::string_view table) {
  // A missing file records a failure and yields an empty table, so callers carry on and may report
  // its keys as missing too.
  StringTable::Table out;
  auto text = content::ReadResourceText(FilePath(folder, table));
  if (!text) {
    ADD_FAILURE() << FilePath(folder, table) << " is missing";
    return out;
  }
  // The capture is opened just before parsing, so the lines it holds belong to this file and can
  // be reported under its path.
  engine::LogCapture log;
  StringTable::ParseStringTable(*text, out);
  for (const auto& line : log.lines()) ADD_FAILURE() << FilePath(folder, table) << ": " << line.message;
  return out;
}

// The whole numbers written in a text ("60%" gives 60).
std::multiset<int> Numbers(const std::string& text) {
  // A multiset ignores order but keeps repeats: "3 hits, 3 coins" gives {3, 3}, so a translation
  // may reorder its numbers but not drop one. Signs and separators are not understood, so "2.5"
  // gives 2 and 5. Only ASCII digits count; full-width digits are passed over.
  std::multiset<int> out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] >= '0' && text[i] <= '9') {
      // The inner loop moves i past the whole run of digits, which is why the outer loop has no
      // step of its own: "60%" goes 6, then 6 * 10 + 0 = 60.
      int value = 0;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
      out.insert(value);
    } else {
      ++i;
    }
  }
  return out;
}

std::set<std::string> Keys(const StringTable::Table& table) {
  std::set<std::string> out;
  for (const auto& [key, value] : table) out.insert(key);
  return out;
}

// Keeps the console silent during a test, since Parse turns logged lines into failures itself, and
// switches it on again afterwards so that later tests are not affected.
class ShippedStrings : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Paths::SetResourceRoot(content::ResourceRoot());
    engine::Log::SetConsoleEnabled(false);
  }
  void TearDown() override { engine::Log::SetConsoleEnabled(true); }
};

}  // namespace

TEST_F(ShippedStrings, TheGameDrawsEachLanguageFromTheFolderAndFontTheseTestsCheck) {
  // The order must follow content::kLanguages (kr, en, jp, rs), because the two lists are paired
  // by index.
  const eLanguage languages[] = {eLanguage::Korean, eLanguage::English, eLanguage::Japanese, eLanguage::Russian};
  for (size_t i = 0; i < content::kLanguages.size(); ++i) {
    const LanguageResources* resources = FindLanguageResources(languages[i]);
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->folder, content::kLanguages[i].folder);
    EXPECT_EQ(resources->font, content::kLanguages[i].font);
  }
}

TEST_F(ShippedStrings, EveryLanguageHasTheSameKeysAsEnglish) {
  for (const char* table : {"UI", "Character"}) {
    // English is the reference and must not be empty, or a set of empty tables would pass as
    // equal. The loop below also compares it with itself, which finds no difference.
    auto english = Keys(Parse("en", table));
    EXPECT_FALSE(english.empty());
    for (const auto& language : content::kLanguages) {
      SCOPED_TRACE(FilePath(language.folder, table));
      auto keys = Keys(Parse(language.folder, table));
      std::vector<std::string> missing, extra;
      for (const auto& k : english) {
        if (!keys.count(k)) missing.push_back(k);
      }
      for (const auto& k : keys) {
        if (!english.count(k)) extra.push_back(k);
      }
      EXPECT_TRUE(missing.empty()) << "untranslated: " << ::testing::PrintToString(missing);
      EXPECT_TRUE(extra.empty()) << "not in English: " << ::testing::PrintToString(extra);
    }
  }
}

TEST_F(ShippedStrings, NoTextBreaksItsOwnLines) {
  // The layout breaks each text where its language allows and the label's width needs: a break written
  // into the table would land wherever the width of another language or font puts it.
  for (const auto& language : content::kLanguages) {
    for (const char* table : {"UI", "Character"}) {
      SCOPED_TRACE(FilePath(language.folder, table));
      for (const auto& [key, value] : Parse(language.folder, table))
        EXPECT_EQ(value.find('\n'), std::string::npos) << key << " = " << value;
    }
  }
}

TEST_F(ShippedStrings, EveryKeyTheCodeUsesHasAText) {
  for (const auto& language : content::kLanguages) {
    SCOPED_TRACE(std::string(language.folder));
    auto ui = Parse(language.folder, "UI");
    for (const char* key : kKeysUsedByCode) {
      auto it = ui.find(key);
      // Fatal, because the lines below read through the iterator; the first missing key therefore
      // ends the whole test, later languages included.
      ASSERT_NE(it, ui.end()) << key;
      EXPECT_FALSE(it->second.empty()) << key;
      // Looks for the two characters backslash and n, not for a real line break, which
      // NoTextBreaksItsOwnLines covers.
      EXPECT_EQ(it->second.find("\\n"), std::string::npos) << key << ": an escape the parser left in";
    }
  }
}

TEST_F(ShippedStrings, EveryKeyTheCharacterTableNamesHasATextInEveryLanguage) {
  Oakhollow::GameInfoTableFactory factory;
  Oakhollow::GameInfoTable* characters = factory.CreateGameInfoTable("Character", true);
  ASSERT_NE(characters, nullptr);
  // Without records the loops below would check nothing and pass.
  ASSERT_GT(characters->RecordCount(), 0);
  for (const auto& language : content::kLanguages) {
    SCOPED_TRACE(std::string(language.folder));
    auto texts = Parse(language.folder, "Character");
    // Filled anew for each language, so a name may recur between languages but not between two
    // characters of one language.
    std::set<std::string> names;
    for (const Oakhollow::GameInfoRecord* record : characters->Records()) {
      for (const char* field : {"CharacterName", "Speech", "SkillDesc"}) {
        std::string key = record->GetFieldData<std::string>(field);
        auto it = texts.find(key);
        ASSERT_NE(it, texts.end()) << record->Name() << " " << field << " names the missing key " << key;
        EXPECT_FALSE(it->second.empty()) << key;
      }
      // insert reports false in second when the name is already in the set. Reading texts with []
      // adds no entry here, since the loop above has already found the key.
      EXPECT_TRUE(names.insert(texts[record->GetFieldData<std::string>("CharacterName")]).second)
          << "two characters share the name " << texts[record->GetFieldData<std::string>("CharacterName")];
    }
  }
}

TEST_F(ShippedStrings, StaffRollAndVersionExistForEveryLanguage) {
  for (const auto& language : content::kLanguages) {
    // Staff is read as plain text, not through Parse, so it needs no keys; both names below must
    // appear in exactly this spelling and case.
    auto staff = content::ReadResourceText(FilePath(language.folder, "Staff"));
    ASSERT_TRUE(staff.has_value()) << language.folder;
    EXPECT_NE(staff->find("Oakhollow"), std::string::npos) << language.folder;
    EXPECT_NE(staff->find("SKYRUNG"), std::string::npos) << language.folder;
  }
  auto version = content::ReadResourceText("Strings/Version.txt");
  ASSERT_TRUE(version.has_value());
  EXPECT_FALSE(version->empty());
}

TEST_F(ShippedStrings, SkillTextsStateTheCountsAndValuesOfTheTableInEveryLanguage) {
  Oakhollow::GameInfoTableFactory factory;
  Oakhollow::GameInfoTable* characters = factory.CreateGameInfoTable("Character", true);
  ASSERT_NE(characters, nullptr);
  std::vector<StringTable::Table> texts;
  // Parsed once and kept in the order of content::kLanguages, so texts[1] below is English and i
  // names the same language in both lists.
  for (const auto& language : content::kLanguages) texts.push_back(Parse(language.folder, "Character"));
  for (const Oakhollow::GameInfoRecord* record : characters->Records()) {
    SCOPED_TRACE(record->Name());
    std::string key = record->GetFieldData<std::string>("SkillDesc");
    // A key absent from a table gives an empty text here and so no numbers; the test of the
    // character table's keys reports the absence itself.
    auto numbers = Numbers(texts[1][key]);  // English
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(Numbers(texts[i][key]), numbers) << content::kLanguages[i].folder << ": " << texts[i][key];
    }
    auto condition = record->GetEnumData<eSkillCondition>("SkillCheck");
    auto effect = record->GetEnumData<eSkillEffect>("SkillEffect");
    int count = static_cast<int>(record->GetFieldData<float>("SkillCheckValue"));
    // Revivals count only for their glow, and "every hit" needs no number.
    bool statesCount = condition != eSkillCondition::None && condition != eSkillCondition::OnDeadByEnemy &&
                       condition != eSkillCondition::OnDamged && effect != eSkillEffect::Resurrection;
    // The numbers come from the English text, but the loop above has compared each language with
    // it, so one lookup speaks for them all.
    if (statesCount) {
      EXPECT_TRUE(numbers.count(count)) << "the text should say " << count;
    }
    if (effect == eSkillEffect::GetCoin) {
      int coins = static_cast<int>(record->GetFieldData<float>("SkillValue1"));
      // SkillValue2 is a fraction: 0.6 becomes 60. Rounding keeps a product that lands just below
      // a whole number from being cut to the one under it.
      int percent = static_cast<int>(std::lround(record->GetFieldData<float>("SkillValue2") * 100));
      EXPECT_TRUE(numbers.count(coins)) << "the text should say " << coins << " coins";
      // A chance of 100 percent need not be written in the text.
      if (percent < 100) {
        EXPECT_TRUE(numbers.count(percent)) << "the text should say " << percent << "%";
      }
    }
  }
}
