#pragma once
// The table registry: reads "GameInfoTable/table_setting" on first use, builds each table from its resource
// when first asked, and caches it by name. Each scene director owns one.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/tables/game_data_table_info.h"
#include "data/tables/game_info_table.h"

namespace Oakhollow {

class GameInfoTableFactory {
 public:
  static constexpr const char* kSettingResource = "GameInfoTable/table_setting";

  // The process-wide registry; the game's scenes each use their own instead.
  static GameInfoTableFactory& Instance();

  // Malformed settings throw TableError; schemas read before the fault stay.
  void Initialize();
  // Null for an unregistered name. A table that fails to load throws and is not cached. UseCache false
  // for a name already cached is refused (null): the cached table may be held elsewhere.
  GameInfoTable* CreateGameInfoTable(std::string_view tableName, bool UseCache);
  void ClearCaches() { _cachedTables.clear(); }
  void Reset();

  bool Initialized() const { return _initialized; }
  // Null when no table of that name is registered.
  const GameDataTableInfo* TableInfo(std::string_view tableName) const;
  std::vector<std::string> TableNames() const;

  // Reads settings from a text in hand (plain or enciphered); used by Initialize and the data tool.
  void LoadSettingsFromText(std::string_view text);

 private:
  std::vector<std::unique_ptr<GameDataTableInfo>> _tableInfoes;  // in settings order
  std::unordered_map<std::string, std::unique_ptr<GameInfoTable>> _cachedTables;
  bool _initialized = false;
};

}  // namespace Oakhollow
