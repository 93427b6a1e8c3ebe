/*
 * Answers typed questions about the game's data tables. Characters and map themes are found by
 * walking a table until an enumeration field matches, while the BM and Property settings are all
 * read from record 1 of their table. A missing table gives a null record, and the getters built on
 * ReadOne turn that into a zero value, so a zero may mean absent data as well as a stored 0.
 */
#include "data/gamedata/game_data.h"

#include <algorithm>
#include <array>

#include "engine/app/random.h"

namespace {

// Walks the records 1, 2, … and returns the first whose enumeration field equals `wanted`.
template <class E>
Oakhollow::GameInfoRecord* FindByEnum(Oakhollow::GameInfoTable* table, std::string_view field, E wanted) {
  if (!table) return nullptr;
  // The walk moves the table's own position, so it is reset first, and a second walk of the same
  // table must not start inside this loop.
  table->ReadyToForeach();
  while (table->MoveNext()) {
    Oakhollow::GameInfoRecord* record = table->Current();
    if (!record) continue;  // a gap in the IDs: no record stands at this position
    // With duplicates the lowest ID wins, as the walk stops at the first match.
    if (record->GetEnumData<E>(field) == wanted) return record;
  }
  return nullptr;
}

}  // namespace

template <class T>
T GameData::ReadOne(Oakhollow::GameInfoRecord* record, std::string_view field) {
  return record ? record->GetFieldData<T>(field) : Oakhollow::ZeroValue<T>();
}

Oakhollow::GameInfoRecord* GameData::CharacterInfo(eCharacterType type) {
  return FindByEnum(Table("Character"), "Type", type);
}

Oakhollow::GameInfoRecord* GameData::MapThemeInfo(eMapTheme mapTheme) {
  return FindByEnum(Table("Map"), "Theme", mapTheme);
}

// Returns every character type, including those without a record, in list order. Each type costs
// one walk of the table.
std::vector<eCharacterType> GameData::SortedCharacterEnumArray() {
  struct Entry {
    eCharacterType type;
    bool hasRecord;
    int order;
  };
  std::vector<Entry> entries;
  entries.reserve(kCharacterTypeCount);
  for (int i = 0; i < kCharacterTypeCount; ++i) {
    auto type = static_cast<eCharacterType>(i);
    Oakhollow::GameInfoRecord* record = CharacterInfo(type);
    // The 0 for a missing record is only a filler; hasRecord decides its place.
    entries.push_back({type, record != nullptr, record ? record->GetFieldData<int>("OrderInList") : 0});
  }
  // Ordered by a proper key, so characters without a record end up last without upsetting the sort.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Orders 5, none and 2 come out as 2, 5, none. Types that tie, such as two without a record,
    // keep their enum order because the sort is stable.
    if (a.hasRecord != b.hasRecord) return a.hasRecord;
    return a.order < b.order;
  });
  std::vector<eCharacterType> sorted;
  sorted.reserve(entries.size());
  for (const auto& e : entries) sorted.push_back(e.type);
  return sorted;
}

Oakhollow::GameInfoRecord* GameData::BM::DefaultBmData() {
  Oakhollow::GameInfoTable* table = Table("BM");
  return table ? table->GetRecord(1) : nullptr;
}

int GameData::BM::CoinForNewCharacter() { return ReadOne<int>(DefaultBmData(), "CoinForNewCharacter"); }
int GameData::BM::CoinForCharacterUnlock() { return ReadOne<int>(DefaultBmData(), "CoinForCharacterUnlock"); }
int GameData::BM::FloorsToOneCoin() { return ReadOne<int>(DefaultBmData(), "FloorsToOneCoin"); }
float GameData::BM::RatioToShowCoinPocket() { return ReadOne<float>(DefaultBmData(), "RatioToShowCoinPocket"); }
int GameData::BM::HoursToNextGift() { return ReadOne<int>(DefaultBmData(), "HoursToNextGift"); }
int GameData::BM::CoinForNewUser() { return ReadOne<int>(DefaultBmData(), "CoinForNewUser"); }
int GameData::BM::DaysToNextReview() { return ReadOne<int>(DefaultBmData(), "DaysToNextReview"); }

// Draws a coin amount between two fields of the same record.
int GameData::BM::GetMinMaxCoin(std::string_view minCoinKey, std::string_view maxCoinKey) {
  Oakhollow::GameInfoRecord* record = DefaultBmData();
  int min = ReadOne<int>(record, minCoinKey);
  int max = ReadOne<int>(record, maxCoinKey);
  // The upper bound passed is one past max: fields 3 and 5 call Range(3, 6). Without a record both
  // are 0 and the call is Range(0, 1).
  return engine::Random::Range(min, max + 1);
}

int GameData::BM::GetRandomCoinsInCoinPocket() { return GetMinMaxCoin("MinCoinsInCoinPocket", "MaxCoinsInCoinPocket"); }
int GameData::BM::GetCoinByAds() { return GetMinMaxCoin("MinCoinByAds", "MaxCoinByAds"); }
int GameData::BM::GetCoinInGift() { return GetMinMaxCoin("MinCoinInGift", "MaxCoinInGift"); }
int GameData::BM::GetCoinForStageClear() { return GetMinMaxCoin("MinCoinForStageClear", "MaxCoinForStageClear"); }
int GameData::BM::GetCoinForGachaFail() { return GetMinMaxCoin("MinCoinForGachaFail", "MaxCoinForGachaFail"); }

// Null only when the table or its record 1 is absent; ReadOne accepts that.
Oakhollow::GameInfoRecord* GameData::Property::DefaultPropertyData() {
  Oakhollow::GameInfoTable* table = Table("Property");
  return table ? table->GetRecord(1) : nullptr;
}

float GameData::Property::FlyingCoinSeconds() { return ReadOne<float>(DefaultPropertyData(), "FlyingCoinSeconds"); }
float GameData::Property::BlinkIntervalBySkill() { return ReadOne<float>(DefaultPropertyData(), "BlinkIntervalBySkill"); }
float GameData::Property::BlinkSecondsBySkill() { return ReadOne<float>(DefaultPropertyData(), "BlinkSecondsBySkill"); }
