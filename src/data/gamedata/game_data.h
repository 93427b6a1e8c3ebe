#pragma once
// The game's typed front over its tables "Character", "Map", "BM" (prices and rewards) and "Property"
// (presentation tuning). Tables come from the current scene director, so each is read once per scene.
#include <string_view>
#include <vector>

#include "data/tables/game_info_record.h"
#include "data/tables/game_info_table.h"
#include "data/gamedata/character_type.h"
#include "data/gamedata/map_theme.h"

class GameData {
 public:
  // Null when no director is current or the table is not registered (the registry logs why).
  static Oakhollow::GameInfoTable* Table(std::string_view tableName);

  // Null when no record has that "Type" / "Theme". A text naming no member throws TableError.
  static Oakhollow::GameInfoRecord* CharacterInfo(eCharacterType type);
  static Oakhollow::GameInfoRecord* MapThemeInfo(eMapTheme mapTheme);
  // Every character in grid order ("OrderInList"); characters without a record come last.
  static std::vector<eCharacterType> SortedCharacterEnumArray();

  class BM {
   public:
    static Oakhollow::GameInfoRecord* DefaultBmData();
    static int CoinForNewCharacter();
    // The price of unlocking a chosen character on the character screen.
    static int CoinForCharacterUnlock();
    static int FloorsToOneCoin();
    static float RatioToShowCoinPocket();
    static int HoursToNextGift();
    static int CoinForNewUser();
    static int DaysToNextReview();
    // A uniform draw from min to max, both included; 0 when the table or record is missing.
    static int GetMinMaxCoin(std::string_view minCoinKey, std::string_view maxCoinKey);
    static int GetRandomCoinsInCoinPocket();
    static int GetCoinByAds();
    static int GetCoinInGift();
    static int GetCoinForStageClear();
    static int GetCoinForGachaFail();
  };

  class Property {
   public:
    static Oakhollow::GameInfoRecord* DefaultPropertyData();
    static float FlyingCoinSeconds();
    static float BlinkIntervalBySkill();
    static float BlinkSecondsBySkill();
  };

  class Level {
   public:
    static inline const int FloorsPerLevel = 20;
    static inline const int FloorsToClear = 100;
  };

 private:
  template <class T>
  static T ReadOne(Oakhollow::GameInfoRecord* record, std::string_view field);
};
