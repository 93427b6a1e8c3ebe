// The shipped data tables, read by the game's own registry: they must load without a single warning, be
// exactly what the game's writer would produce, and hold a design that works in play (every character
// drawable and reachable, every skill able to fire, every sound it names present).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/game_info_table_factory.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "data/gamedata/character_type.h"
#include "data/gamedata/map_theme.h"
#include "data/gamedata/skill_types.h"
#include "shipped_content.h"

using Oakhollow::GameInfoRecord;
using Oakhollow::GameInfoTable;
using Oakhollow::GameInfoTableFactory;

namespace {

// Each name is both the table name given to the factory and the stem of the shipped file, so "Map"
// is compared with GameInfoTable/Map.txt. The generator test at the end keeps its own list, so a
// new table has to be added in both places.
constexpr const char* kTables[] = {"Character", "Map", "BM", "Property"};

// googletest builds a fresh fixture for each test, so no test sees tables another one loaded. The
// factory is constructed before SetUp runs, so tables are only asked for in the test bodies, once
// the resource root is set.
class ShippedTables : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Paths::SetResourceRoot(content::ResourceRoot());
    // Only the console is silenced. The loading test judges the messages through its own
    // LogCapture.
    engine::Log::SetConsoleEnabled(false);
  }
  void TearDown() override { engine::Log::SetConsoleEnabled(true); }

  // A missing table is recorded as a failure but does not stop the test. The null pointer still
  // comes back, so each caller checks it before use.
  GameInfoTable* Table(const char* name) {
    GameInfoTable* table = factory_.CreateGameInfoTable(name, true);
    EXPECT_NE(table, nullptr) << name;
    return table;
  }

  // Records in walk order (IDs 1..N), the way the game's lookups see them.
  std::vector<GameInfoRecord*> Walk(const char* name) {
    std::vector<GameInfoRecord*> out;
    GameInfoTable* table = Table(name);
    if (!table) return out;
    // The walk has to be started before the first MoveNext. MoveNext runs ahead of every Current,
    // so a table without records gives an empty list.
    table->ReadyToForeach();
    while (table->MoveNext()) out.push_back(table->Current());
    return out;
  }

  GameInfoTableFactory factory_;
};

// The skill test holds these effects to two extra rules: they need a show that ends the escape
// pose, and they are the only effects allowed on the OnDamged condition.
bool IsEscape(eSkillEffect effect) {
  return effect == eSkillEffect::EscapeFromSideAttacker || effect == eSkillEffect::EscapeFromPoisonGas ||
         effect == eSkillEffect::EscapeFromAllAttack;
}

// Effects that need no counting to do their work.
bool IsPassive(eSkillEffect effect) {
  // None is let through here because the skill test already rejects it by itself; otherwise one
  // bad record would be reported twice.
  return effect == eSkillEffect::None || effect == eSkillEffect::RemoveStone || effect == eSkillEffect::Resurrection;
}

// Stated by exclusion, so a condition added to the enum counts as a counting one until it is named
// here, and its records then need a whole SkillCheckValue of at least 1.
bool IsCounting(eSkillCondition condition) {
  return condition != eSkillCondition::None && condition != eSkillCondition::OnDeadByEnemy;
}

// Reads the enum field as its text. The same text names the character's sprite sheet, so a record
// of type Pelko needs Sprites/Characters/Pelko.png.
std::string CharacterName(const GameInfoRecord& record) { return record.GetFieldData<std::string>("Type"); }

}  // namespace

TEST_F(ShippedTables, LoadWithoutWarningsAndMatchTheGamesOwnWriter) {
  // Opened before the first table is loaded, so that messages from every load are caught. They are
  // judged after the loop, where the table's trace is gone and only the message tells which table
  // it came from.
  engine::LogCapture log;
  for (const char* name : kTables) {
    SCOPED_TRACE(name);
    GameInfoTable* table = Table(name);
    ASSERT_NE(table, nullptr);
    EXPECT_GT(table->RecordCount(), 0);
    // A load followed by a save must give the shipped file back, so the authoring tools never churn it.
    auto shipped = content::ReadResourceText(std::string("GameInfoTable/") + name + ".txt");
    ASSERT_TRUE(shipped.has_value());
    // The comparison is exact: a difference in spacing, number format or field order fails, even
    // where both texts would load to the same values.
    EXPECT_EQ(table->BuildTableText(table->FieldInfoes()), *shipped);
  }
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.level, engine::LogLevel::Info) << line.message;
  }
}

TEST_F(ShippedTables, SettingsDeclareEveryFieldTheGameReads) {
  // Field name -> the type the game's typed reads ask for.
  using T = Oakhollow::eGameDataType;
  // The check runs one way, from this list to the settings. A field that is declared but not
  // listed passes unnoticed, so a field the game starts to read must be added here by hand.
  const std::map<std::string, std::map<std::string, T>> expected = {
      {"Character",
       {{"Type", T::Enum},           {"OrderInList", T::Int},         {"GachaRate", T::Float},
        {"DuplicatedGachaRate", T::Float}, {"CharacterName", T::Text}, {"Speech", T::Text},
        {"SkillDesc", T::Text},      {"Look", T::ResourceObject},     {"BGM", T::ResourceObject},
        {"MoveSound", T::ResourceObject}, {"JumpSound", T::ResourceObject}, {"DeadSound", T::ResourceObject},
        {"SkillCheck", T::Enum},     {"SkillEffect", T::Enum},        {"SkillShow", T::Enum},
        {"SkillValue1", T::Float},   {"SkillValue2", T::Float},       {"SkillCheckValue", T::Float},
        {"Map", T::Enum}}},
      {"Map",
       {{"Theme", T::Enum}, {"Floor", T::ResourceObject}, {"SmallFloor", T::ResourceObject},
        {"DoubleSmallFloor", T::ResourceObject}, {"Stone", T::ResourceObject}, {"SideAttacker", T::ResourceObject},
        {"BG Color", T::Color}}},
      {"BM",
       {{"CoinForNewCharacter", T::Int}, {"CoinForCharacterUnlock", T::Int}, {"FloorsToOneCoin", T::Int}, {"RatioToShowCoinPocket", T::Float},
        {"HoursToNextGift", T::Int}, {"CoinForNewUser", T::Int}, {"DaysToNextReview", T::Int},
        {"MinCoinsInCoinPocket", T::Int}, {"MaxCoinsInCoinPocket", T::Int}, {"MinCoinByAds", T::Int},
        {"MaxCoinByAds", T::Int}, {"MinCoinInGift", T::Int}, {"MaxCoinInGift", T::Int},
        {"MinCoinForStageClear", T::Int}, {"MaxCoinForStageClear", T::Int}, {"MinCoinForGachaFail", T::Int},
        {"MaxCoinForGachaFail", T::Int}}},
      {"Property",
       {{"FlyingCoinSeconds", T::Float}, {"BlinkIntervalBySkill", T::Float}, {"BlinkSecondsBySkill", T::Float}}},
  };
  // Keyed by field name alone, across all tables, which works while a name means the same enum
  // everywhere. An Enum field listed above without an entry here makes at() throw.
  const std::map<std::string, std::string> enumTypes = {
      {"Type", "eCharacterType"}, {"SkillCheck", "eSkillCondition"}, {"SkillEffect", "eSkillEffect"},
      {"SkillShow", "eSkillShow"}, {"Map", "eMapTheme"}, {"Theme", "eMapTheme"}};
  // No table is created in this test, so the factory is initialized directly before its table
  // settings are asked for.
  factory_.Initialize();
  for (const auto& [table, fields] : expected) {
    SCOPED_TRACE(table);
    const auto* info = factory_.TableInfo(table);
    ASSERT_NE(info, nullptr);
    std::map<std::string, Oakhollow::GameInfoTableField> declared;
    for (const auto& field : info->FieldList()) declared[field.Name] = field;
    for (const auto& [name, type] : fields) {
      // Must stop the test before the lookups below, since operator[] would insert an empty field
      // for a missing name and compare that instead.
      ASSERT_TRUE(declared.count(name)) << name;
      EXPECT_EQ(declared[name].DataType, type) << name;
      if (type == T::Enum) {
        EXPECT_EQ(declared[name].Additive, enumTypes.at(name)) << name;
      }
    }
  }
}

TEST_F(ShippedTables, EveryCharacterHasOneRecordInGridOrderAndCanBeDrawn) {
  auto records = Walk("Character");
  ASSERT_EQ(records.size(), static_cast<size_t>(kCharacterTypeCount)) << "the walk stops at a gap in the IDs";
  std::set<eCharacterType> seen;
  int lastOrder = -1;
  for (size_t i = 0; i < records.size(); ++i) {
    const GameInfoRecord& record = *records[i];
    SCOPED_TRACE(CharacterName(record));
    auto type = record.GetEnumData<eCharacterType>("Type");
    EXPECT_TRUE(seen.insert(type).second) << "two records describe one character";
    // The walk starts at ID 1 and i at 0, so a record's ID is its enum value plus one: ID 1 holds
    // value 0, ID 6 holds value 5. Inserting an enumerator in the middle shifts the IDs of all
    // later records.
    EXPECT_EQ(static_cast<int>(type), static_cast<int>(i)) << "IDs follow the grid order";
    int order = record.GetFieldData<int>("OrderInList");
    // Starting from -1 lets the first record use 0. The order must rise strictly but may have
    // gaps: 0, 10, 20 passes, while 0, 10, 10 fails.
    EXPECT_GT(order, lastOrder);
    lastOrder = order;
    // Characters 5..19 are only ever won in the draw; the basic five come up there once owned.
    if (type >= eCharacterType::Hitter) {
      EXPECT_GT(record.GetFieldData<float>("GachaRate"), 0.f);
    }
    EXPECT_GT(record.GetFieldData<float>("DuplicatedGachaRate"), 0.f);
  }
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front()->GetEnumData<eCharacterType>("Type"), eCharacterType::Pelko)
      << "the grid's first cell is the default character";
}

// Each record is checked by itself first, for its condition, its show and the values its effect
// reads. The effects gathered on the way then show whether the whole cast covers every effect.
TEST_F(ShippedTables, EverySkillCanFireAndShowsWhatItDoes) {
  auto records = Walk("Character");
  ASSERT_EQ(records.size(), static_cast<size_t>(kCharacterTypeCount));
  std::set<eSkillEffect> effects;
  int resurrecting = 0;
  for (const GameInfoRecord* record : records) {
    SCOPED_TRACE(CharacterName(*record));
    auto type = record->GetEnumData<eCharacterType>("Type");
    auto condition = record->GetEnumData<eSkillCondition>("SkillCheck");
    auto effect = record->GetEnumData<eSkillEffect>("SkillEffect");
    auto show = record->GetEnumData<eSkillShow>("SkillShow");
    float value1 = record->GetFieldData<float>("SkillValue1");
    float value2 = record->GetFieldData<float>("SkillValue2");
    float count = record->GetFieldData<float>("SkillCheckValue");
    effects.insert(effect);
    EXPECT_NE(effect, eSkillEffect::None) << "every character has a skill";

    if (!IsPassive(effect)) {
      EXPECT_TRUE(IsCounting(condition)) << "an uncounted skill never fires";
    }
    if (IsCounting(condition)) {
      // The count is stored as a float, so both checks are needed: 3 passes, 0.5 fails the first
      // and 2.5 fails the second.
      EXPECT_GE(count, 1.f);
      EXPECT_EQ(count, std::floor(count)) << "counts are whole occurrences";
    }
    // The hit is counted before it is judged, so only a count of one can save from the first hit.
    if (condition == eSkillCondition::OnDamged) {
      EXPECT_EQ(count, 1.f);
      EXPECT_TRUE(IsEscape(effect));
    }
    // Only these shows end the escape pose.
    if (IsEscape(effect)) {
      EXPECT_TRUE(show == eSkillShow::CrouchCharacter || show == eSkillShow::UpperDragonJump ||
                  show == eSkillShow::SwingTheBat);
    }
    // SkillValue1 and SkillValue2 mean something different for each effect, so their ranges are
    // checked per effect. Effects that fall to the default have no rule for either value.
    switch (effect) {
      case eSkillEffect::SlowMovingFloors:
        EXPECT_GT(value1, 0.f);
        EXPECT_LT(value1, 1.f) << "a speed factor that slows";
        break;
      case eSkillEffect::GetCoin:
        EXPECT_GE(value1, 1.f) << "whole coins";
        EXPECT_GT(value2, 0.f);
        EXPECT_LE(value2, 1.f) << "a chance";
        break;
      case eSkillEffect::Resurrection:
        EXPECT_GE(value1, 1.f) << "revivals per run";
        ++resurrecting;
        break;
      case eSkillEffect::ProjectileToStone:
        EXPECT_GT(value1, 0.f) << "shot speed";
        EXPECT_GT(value2, 0.f) << "fly-away power";
        break;
      default:
        break;
    }
    if (type == eCharacterType::Hitter) {
      EXPECT_EQ(show, eSkillShow::SwingTheBat);
      EXPECT_TRUE(effect == eSkillEffect::EscapeFromSideAttacker || effect == eSkillEffect::EscapeFromAllAttack)
          << "the bat swings only when a missile is escaped";
    }
    if (type == eCharacterType::Cowboy) {
      EXPECT_EQ(effect, eSkillEffect::ProjectileToStone);
    }
  }
  // Goes by the enum's numbers, not its names. An effect numbered above 9 is not looked for until
  // this bound is raised.
  for (int e = 1; e <= 9; ++e) {
    EXPECT_TRUE(effects.count(static_cast<eSkillEffect>(e))) << "no character uses effect " << e;
  }
  EXPECT_GE(resurrecting, 1);
}

TEST_F(ShippedTables, EveryCharactersMapAndSoundsExist) {
  // Filled from the map records before the characters are walked, because each character's Map
  // must be one of the themes found there.
  std::set<eMapTheme> themes;
  auto maps = Walk("Map");
  for (size_t i = 0; i < maps.size(); ++i) {
    auto theme = maps[i]->GetEnumData<eMapTheme>("Theme");
    // The set drops duplicates silently, so a theme described twice has to be caught at the
    // insert; the size check after the loop could not show it.
    EXPECT_TRUE(themes.insert(theme).second);
    auto background = maps[i]->GetFieldData<engine::Color>("BG Color");
    EXPECT_EQ(background.a, 1.f) << "the camera clears with an opaque colour";
    for (const char* field : {"Floor", "SmallFloor", "DoubleSmallFloor", "Stone", "SideAttacker"}) {
      // Only asks that a path is given; whether a resource stands behind it is not checked here.
      // The sounds below are looked up on disk.
      EXPECT_FALSE(maps[i]->GetResourcePath(field).empty()) << field;
    }
  }
  EXPECT_EQ(themes.size(), 8u) << "one record per map theme";

  // Sound paths in the table carry no extension, so the file is looked for under both, and either
  // one is enough.
  auto sound = [](const std::string& path) {
    for (const char* ext : {".wav", ".ogg"}) {
      if (std::filesystem::is_regular_file(content::ResourceRoot() / (path + ext))) return true;
    }
    return false;
  };
  for (const GameInfoRecord* record : Walk("Character")) {
    SCOPED_TRACE(CharacterName(*record));
    EXPECT_TRUE(themes.count(record->GetEnumData<eMapTheme>("Map")));
    EXPECT_FALSE(record->GetResourcePath("Look").empty());
    // The look template is drawn from the character's own sheet.
    EXPECT_TRUE(std::filesystem::is_regular_file(content::ResourceRoot() / "Sprites/Characters" /
                                                 (CharacterName(*record) + ".png")));
    for (const char* field : {"BGM", "MoveSound", "JumpSound", "DeadSound"}) {
      std::string path = record->GetResourcePath(field);
      EXPECT_TRUE(sound(path)) << field << " " << path;
    }
  }
}

TEST_F(ShippedTables, PricesRewardsAndTuningAreUsable) {
  GameInfoTable* bm = Table("BM");
  ASSERT_NE(bm, nullptr);
  // Prices are read from record 1 alone; the tuning values of the Property table are read the same
  // way.
  const GameInfoRecord* prices = bm->GetRecord(1);
  ASSERT_NE(prices, nullptr);
  auto get = [&](const char* name) { return prices->GetFieldData<int>(name); };
  EXPECT_GT(get("CoinForNewCharacter"), 0);
  EXPECT_GT(get("FloorsToOneCoin"), 0) << "0 would place no coin at all";
  EXPECT_GT(get("HoursToNextGift"), 0);
  EXPECT_GE(get("CoinForNewUser"), 0);
  float pocket = prices->GetFieldData<float>("RatioToShowCoinPocket");
  EXPECT_GT(pocket, 0.f);
  EXPECT_LT(pocket, 1.f);
  // These are field names without their Min or Max prefix, so "CoinInGift" reads MinCoinInGift and
  // MaxCoinInGift. Spelling must follow the table exactly, including the plural in
  // "CoinsInCoinPocket".
  for (const char* range : {"CoinsInCoinPocket", "CoinByAds", "CoinInGift", "CoinForStageClear", "CoinForGachaFail"}) {
    SCOPED_TRACE(range);
    std::string min = std::string("Min") + range, max = std::string("Max") + range;
    EXPECT_GT(get(min.c_str()), 0);
    // Equal ends are allowed and give a fixed amount. With the minimum above zero, this keeps the
    // maximum above zero too.
    EXPECT_LE(get(min.c_str()), get(max.c_str()));
  }
  // A duplicate draw pays back part of the price, never all of it.
  EXPECT_LT(get("MaxCoinForGachaFail"), get("CoinForNewCharacter"));
  // Choosing a character costs more than leaving it to the draw.
  EXPECT_GT(get("CoinForCharacterUnlock"), get("CoinForNewCharacter"));

  GameInfoTable* property = Table("Property");
  ASSERT_NE(property, nullptr);
  const GameInfoRecord* tuning = property->GetRecord(1);
  ASSERT_NE(tuning, nullptr);
  EXPECT_GT(tuning->GetFieldData<float>("FlyingCoinSeconds"), 0.f);
  float interval = tuning->GetFieldData<float>("BlinkIntervalBySkill");
  EXPECT_GT(interval, 0.f);
  EXPECT_GT(tuning->GetFieldData<float>("BlinkSecondsBySkill"), interval) << "a blink shows at least once";
}

// Compares files only and loads no table, so it does without the fixture. Hand edits to a shipped
// table fail here unless the generator script produces the same bytes.
TEST(ShippedTableSources, GeneratorReproducesTheShippedTables) {
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  // The process ID keeps test processes running at the same time from writing into one folder.
  auto out = std::filesystem::temp_directory_path() / ("skyrung-tables-" + std::to_string(::getpid()));
  std::string command = std::string("python3 \"") + SKYRUNG_SOURCE_DIR + "/tools/data/make_tables.py\" --out \"" +
                        out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* name : {"table_setting", "Character", "Map", "BM", "Property"}) {
    std::string file = std::string(name) + ".txt";
    auto made = engine::Resources::ReadFile(out / file);
    auto shipped = engine::Resources::ReadFile(content::ResourceRoot() / "GameInfoTable" / file);
    // Both reads must have succeeded before the contents are dereferenced below.
    ASSERT_TRUE(made && shipped) << file;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not the whole of
    // both files.
    EXPECT_TRUE(*made == *shipped) << file << " differs from its source; run tools/data/make_tables.py";
  }
  std::filesystem::remove_all(out);
}

TEST_F(ShippedTables, MapBackgroundsAreTheColoursTheThemeArtWasDrawnAgainst) {
  for (const GameInfoRecord* map : Walk("Map")) {
    SCOPED_TRACE(map->Name());
    std::string theme = map->GetFieldData<std::string>("Theme");
    auto sheet = content::ReadResourceText("Sprites/Maps/" + theme + ".json");
    ASSERT_TRUE(sheet.has_value()) << "no sprite sheet for " << theme;
    // A sheet without this key yields an empty string, which the length check below turns into a
    // plain failure. That check also guarantees the substr calls stay in range.
    std::string hex = nlohmann::json::parse(*sheet).value("backgroundColor", std::string());
    ASSERT_EQ(hex.size(), 7u) << "the sheet names its background as #rrggbb";
    auto colour = map->GetFieldData<engine::Color>("BG Color");
    const float channels[] = {colour.r, colour.g, colour.b};
    for (int i = 0; i < 3; ++i) {
      // Skips the leading # and takes two digits per channel: "#1a2b3c" gives 1a = 26 for red, 2b
      // = 43 for green and 3c = 60 for blue.
      int byte = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16);
      // The table's channels run from 0 to 1, so they are scaled to bytes first. The tolerance
      // absorbs rounding but not a whole step: against 26, a channel worth 26.5 passes and one
      // worth 27 fails.
      EXPECT_NEAR(channels[i] * 255.f, static_cast<float>(byte), 0.6f) << "channel " << i << " of " << hex;
    }
  }
}
