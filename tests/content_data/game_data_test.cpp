// The shipped tables seen through the game's typed accessors inside a running scene, the way the
// player, the level and the menus read them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/io/paths.h"
#include "data/gamedata/game_data.h"
#include "shipped_content.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

TEST(ShippedGameData, AccessorsFindEveryCharacterAndThemeAndDrawCoinsInRange) {
  GameHarness game;
  // The root must point at the shipped resources before the scene loads and before the accessors
  // below look up their tables.
  engine::Paths::SetResourceRoot(content::ResourceRoot());
  RegisterTestScenes();
  game->LoadScene(kInputTestScene);
  game->Step();

  std::vector<eCharacterType> grid;
  for (int i = 0; i < kCharacterTypeCount; ++i) {
    auto type = static_cast<eCharacterType>(i);
    const auto* record = GameData::CharacterInfo(type);
    ASSERT_NE(record, nullptr) << Oakhollow::EnumName(type);
    // Comparing the record's own Type with the value asked for catches a lookup that returns some
    // other character's record.
    EXPECT_EQ(record->GetEnumData<eCharacterType>("Type"), type);
    grid.push_back(type);
  }
  EXPECT_EQ(GameData::SortedCharacterEnumArray(), grid) << "the grid shows the characters in enumeration order";
  for (int theme = 1; theme <= 8; ++theme) {
    const auto* record = GameData::MapThemeInfo(static_cast<eMapTheme>(theme));
    ASSERT_NE(record, nullptr) << theme;
    EXPECT_EQ(record->ID(), theme) << "the map record is looked up again by its ID";
  }
  // The draw is random, so fifty of them sample the range; a draw equal to the smallest or largest
  // value passes.
  for (int draw = 0; draw < 50; ++draw) {
    int coins = GameData::BM::GetRandomCoinsInCoinPocket();
    EXPECT_GE(coins, GameData::BM::DefaultBmData()->GetFieldData<int>("MinCoinsInCoinPocket"));
    EXPECT_LE(coins, GameData::BM::DefaultBmData()->GetFieldData<int>("MaxCoinsInCoinPocket"));
  }
  EXPECT_GT(GameData::Property::FlyingCoinSeconds(), 0.f);
  // The log is read last, so a warning or error logged during the steps above fails the test as
  // well.
  for (const auto& line : game->log().lines()) {
    EXPECT_EQ(line.level, engine::LogLevel::Info) << line.message;
  }
}
