/*
 * Writes small tables into a temporary resource folder and checks what GameData makes of them:
 * lookups by type, grid order, prices, random coin ranges and the answers for absent data.
 * table_setting.txt declares the tables and their columns, and the other files hold the records. A
 * SceneDirector brings the registry that GameData reads through, and a table is read on first use
 * and then kept for that scene. A test may therefore rewrite a file freely until its table is
 * first asked for; after that only NewScene makes the change visible. The harness log is shared by
 * all steps of a test, so the order of log checks and failing reads matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "datatable/test_resources.h"
#include "data/tables/game_info_table_factory.h"
#include "engine/app/random.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "data/gamedata/game_data.h"
#include "play/directors/scene_director.h"

using engine::LogLevel;

namespace {

// Columns left out here matter too: BM declares neither FloorsToOneCoin nor a range for the stage
// clear reward, and tests below rely on both reading as 0.
const char* kSettings = R"j([
  {"Table" : "Character" "Form" : [
    {"Type" : "7" "Name" : "Type" "Addative" : "eCharacterType"}
    {"Type" : "0" "Name" : "OrderInList"}
    {"Type" : "5" "Name" : "Look"}]}
  {"Table" : "Map" "Form" : [
    {"Type" : "7" "Name" : "Theme" "Addative" : "eMapTheme"}
    {"Type" : "6" "Name" : "BG Color"}]}
  {"Table" : "BM" "Form" : [
    {"Type" : "0" "Name" : "CoinForNewCharacter"} {"Type" : "1" "Name" : "RatioToShowCoinPocket"}
    {"Type" : "0" "Name" : "HoursToNextGift"} {"Type" : "0" "Name" : "CoinForNewUser"}
    {"Type" : "0" "Name" : "DaysToNextReview"}
    {"Type" : "0" "Name" : "MinCoinsInCoinPocket"} {"Type" : "0" "Name" : "MaxCoinsInCoinPocket"}
    {"Type" : "0" "Name" : "MinCoinInGift"} {"Type" : "0" "Name" : "MaxCoinInGift"}]}
  {"Table" : "Property" "Form" : [
    {"Type" : "1" "Name" : "FlyingCoinSeconds"} {"Type" : "1" "Name" : "BlinkIntervalBySkill"}
    {"Type" : "1" "Name" : "BlinkSecondsBySkill"}]}
])j";

// Records carry their types out of ID order; Hitter and Ninja share a grid position; only six characters.
const char* kCharacters = R"j([
  {"ID" : "1" "Name" : "a" "Type" : "Ninja" "OrderInList" : "3" "Look" : "Assets/Resources/Prefabs/Characters/Ninja.prefab"}
  {"ID" : "2" "Name" : "b" "Type" : "Pelko" "OrderInList" : "1" "Look" : "Prefabs/Characters/Pelko"}
  {"ID" : "3" "Name" : "c" "Type" : "Skull" "OrderInList" : "0" "Look" : ""}
  {"ID" : "4" "Name" : "d" "Type" : "Hitter" "OrderInList" : "3" "Look" : ""}
  {"ID" : "5" "Name" : "e" "Type" : "Cowboy" "OrderInList" : "9" "Look" : ""}
  {"ID" : "6" "Name" : "f" "Type" : "Zombie" "OrderInList" : "-2" "Look" : ""}
])j";

// Members are built in order and destroyed in reverse, so the harness exists before the temporary
// resources and outlives them.
struct GameDataTest : ::testing::Test {
  engine::Harness h;
  datatest::TempResources res;
  void SetUp() override {
    res.WriteText("GameInfoTable/table_setting.txt", kSettings);
    res.WriteText("GameInfoTable/Character.txt", kCharacters);
    // Only Snow and Castle have records, which leaves the other themes for the lookups that must
    // find nothing.
    res.WriteText("GameInfoTable/Map.txt", R"j([
      {"ID" : "1" "Name" : "x" "Theme" : "Snow" "BG Color" : "RGBA(0.100, 0.200, 0.300, 1.000)"}
      {"ID" : "2" "Name" : "y" "Theme" : "Castle" "BG Color" : "RGBA(0.500, 0.500, 0.500, 1.000)"}])j");
    // The pocket range is a single value, 3 to 3, and the gift range is 1 to 5;
    // CoinRangesIncludeBothEnds depends on these numbers.
    res.WriteText("GameInfoTable/BM.txt", R"j([{"ID" : "1" "Name" : "BM" "CoinForNewCharacter" : "150"
      "RatioToShowCoinPocket" : "0.2" "HoursToNextGift" : "6" "CoinForNewUser" : "300" "DaysToNextReview" : "3"
      "MinCoinsInCoinPocket" : "3" "MaxCoinsInCoinPocket" : "3" "MinCoinInGift" : "1" "MaxCoinInGift" : "5"}])j");
    res.WriteText("GameInfoTable/Property.txt", R"j([{"ID" : "1" "Name" : "P" "FlyingCoinSeconds" : "0.8"
      "BlinkIntervalBySkill" : "0.1" "BlinkSecondsBySkill" : "1.5"}])j");
    NewScene();
  }
  // Each scene's director brings its own table registry.
  SceneDirector* NewScene() {
    // Created inactive, so the director is already attached when the object is switched on.
    engine::GameObject* go = engine::GameObject::Create("Director", nullptr, false);
    auto* director = go->AddComponent<SceneDirector>();
    go->SetActive(true);
    h.log().Clear();  // the director's own start-up (string tables) is not under test here
    return director;
  }
};

}  // namespace

TEST_F(GameDataTest, LookupsFindRecordsByTheirTypeNotTheirID) {
  struct Case {
    eCharacterType type;
    int id;
  };
  // In each of these records the ID differs from the grid position as well, so a lookup by the
  // wrong column would not pass: Ninja has ID 1 and OrderInList 3.
  for (const Case& c : {Case{eCharacterType::Ninja, 1}, Case{eCharacterType::Pelko, 2}, Case{eCharacterType::Zombie, 6}}) {
    Oakhollow::GameInfoRecord* r = GameData::CharacterInfo(c.type);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ID(), c.id);
  }
  EXPECT_EQ(GameData::CharacterInfo(eCharacterType::Pig), nullptr);
  // The record holds "Assets/Resources/Prefabs/Characters/Ninja.prefab"; the leading
  // "Assets/Resources/" and the extension are dropped to give a path for loading.
  EXPECT_EQ(GameData::CharacterInfo(eCharacterType::Ninja)->GetResourcePath("Look"), "Prefabs/Characters/Ninja");
  EXPECT_EQ(GameData::MapThemeInfo(eMapTheme::Castle)->ID(), 2);
  EXPECT_EQ(GameData::MapThemeInfo(eMapTheme::Desert), nullptr);
  EXPECT_EQ(GameData::MapThemeInfo(eMapTheme::Snow)->GetFieldData<engine::Color>("BG Color"), engine::Color(0.1f, 0.2f, 0.3f, 1));
  // The failed lookups of Pig and Desert are included: a type without a record gives null and logs
  // nothing.
  EXPECT_EQ(h.log().Count(LogLevel::Warning) + h.log().Count(LogLevel::Error), 0);
}

TEST_F(GameDataTest, GridOrderPutsCharactersWithoutRecordsLast) {
  std::vector<eCharacterType> sorted = GameData::SortedCharacterEnumArray();
  ASSERT_EQ(sorted.size(), 20u);
  // A set of the same size proves that no character appears twice.
  EXPECT_EQ(std::set<eCharacterType>(sorted.begin(), sorted.end()).size(), 20u);
  EXPECT_EQ(sorted[0], eCharacterType::Zombie);
  EXPECT_EQ(sorted[1], eCharacterType::Skull);
  EXPECT_EQ(sorted[2], eCharacterType::Pelko);
  // The OrderInList values run -2, 0, 1, 3, 3, 9. Ninja and Hitter tie at 3, so places 3 and 4 are
  // compared as a set and either order is accepted.
  EXPECT_EQ(std::set<eCharacterType>(sorted.begin() + 3, sorted.begin() + 5),
            (std::set<eCharacterType>{eCharacterType::Ninja, eCharacterType::Hitter}));
  EXPECT_EQ(sorted[5], eCharacterType::Cowboy);
  for (size_t i = 6; i < sorted.size(); ++i) EXPECT_EQ(GameData::CharacterInfo(sorted[i]), nullptr);
}

TEST_F(GameDataTest, PricesRewardsAndTuning) {
  EXPECT_EQ(GameData::BM::CoinForNewCharacter(), 150);
  EXPECT_FLOAT_EQ(GameData::BM::RatioToShowCoinPocket(), 0.2f);
  EXPECT_EQ(GameData::BM::HoursToNextGift(), 6);
  EXPECT_EQ(GameData::BM::CoinForNewUser(), 300);
  EXPECT_EQ(GameData::BM::DaysToNextReview(), 3);
  EXPECT_FLOAT_EQ(GameData::Property::FlyingCoinSeconds(), 0.8f);
  EXPECT_FLOAT_EQ(GameData::Property::BlinkIntervalBySkill(), 0.1f);
  EXPECT_FLOAT_EQ(GameData::Property::BlinkSecondsBySkill(), 1.5f);
  // Must come before the next read, which logs an error on purpose.
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);

  EXPECT_EQ(GameData::BM::FloorsToOneCoin(), 0) << "a field the table lacks reads as 0";
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoRecord]field not found - FloorsToOneCoin"));
  // These two come from no table written here, so changing the test data does not move them.
  EXPECT_EQ(GameData::Level::FloorsPerLevel, 20);
  EXPECT_EQ(GameData::Level::FloorsToClear, 100);
}

TEST_F(GameDataTest, CoinRangesIncludeBothEnds) {
  // A fixed seed makes the draws the same on each run. With 500 draws over five values, a 5 that
  // never turned up would mean the upper end is excluded.
  engine::Random::InitState(99);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(GameData::BM::GetRandomCoinsInCoinPocket(), 3);
    int gift = GameData::BM::GetCoinInGift();
    EXPECT_GE(gift, 1);
    EXPECT_LE(gift, 5);
    seen.insert(gift);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(GameData::BM::GetCoinForStageClear(), 0) << "missing range fields: 0 coins";
}

TEST_F(GameDataTest, MissingTablesAreMissingData) {
  // Map.txt, BM.txt and Property.txt are still on disk from SetUp; what is gone is their
  // registration, so the tables cannot be created. The new scene is needed to start with a
  // registry that reads these settings.
  res.WriteText("GameInfoTable/table_setting.txt", R"j([{"Table" : "Character" "Form" : []}])j");
  NewScene();
  EXPECT_EQ(GameData::MapThemeInfo(eMapTheme::Snow), nullptr);
  EXPECT_EQ(GameData::BM::DefaultBmData(), nullptr);
  // With no BM record at all, single values and ranges alike fall back to 0, so callers need no
  // null check for them.
  EXPECT_EQ(GameData::BM::CoinForNewCharacter(), 0);
  EXPECT_EQ(GameData::BM::GetCoinInGift(), 0);
  EXPECT_EQ(GameData::Property::FlyingCoinSeconds(), 0.f);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[CreateGameInfoTable]not registered table name - BM"));
}

TEST_F(GameDataTest, AnUnknownTypeNameStopsTheLookup) {
  // No NewScene is needed, because nothing has read Map since SetUp. The lookup asks for Snow, yet
  // it throws on the record whose theme "Moon" is no eMapTheme name, instead of skipping it and
  // returning null.
  res.WriteText("GameInfoTable/Map.txt", R"j([{"ID" : "1" "Name" : "x" "Theme" : "Moon" "BG Color" : "RGBA(0, 0, 0, 1)"}])j");
  EXPECT_THROW(GameData::MapThemeInfo(eMapTheme::Snow), Oakhollow::TableError);
}

TEST_F(GameDataTest, TablesAreReadOncePerScene) {
  // This first read fixes the Map table for the scene, with Snow and Castle in it, before the file
  // is replaced by one with Roof.
  Oakhollow::GameInfoTable* first = GameData::Table("Map");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GameData::Table("Map"), first);
  res.WriteText("GameInfoTable/Map.txt", R"j([{"ID" : "1" "Name" : "x" "Theme" : "Roof" "BG Color" : "RGBA(0, 0, 0, 1)"}])j");
  EXPECT_EQ(GameData::MapThemeInfo(eMapTheme::Roof), nullptr) << "the scene keeps the table it read";
  NewScene();
  EXPECT_NE(GameData::MapThemeInfo(eMapTheme::Roof), nullptr) << "the next scene reads it again";
}

// Runs without the fixture, as that would create a director and GameData would then use the
// scene's registry.
TEST(GameDataOutsideAScene, TheProcessRegistryServes) {
  engine::Harness h;
  datatest::TempResources res;
  res.WriteText("GameInfoTable/table_setting.txt", R"j([{"Table" : "BM" "Form" : [{"Type" : "0" "Name" : "CoinForNewUser"}]}])j");
  res.WriteText("GameInfoTable/BM.txt", R"j([{"ID" : "1" "Name" : "BM" "CoinForNewUser" : "42"}])j");
  ASSERT_EQ(SceneDirector::TryInstance(), nullptr);
  auto& registry = Oakhollow::GameInfoTableFactory::Instance();
  // The registry is one instance for the whole process and may hold tables from earlier use, so it
  // is emptied before the read. It is emptied again at the end to keep the 42 out of later tests.
  registry.Reset();
  registry.ClearCaches();
  EXPECT_EQ(GameData::BM::CoinForNewUser(), 42);
  // The same pointer from both calls shows that GameData went to this registry and that the table
  // is kept between calls.
  EXPECT_EQ(GameData::Table("BM"), registry.CreateGameInfoTable("BM", true));
  registry.Reset();
  registry.ClearCaches();
}
