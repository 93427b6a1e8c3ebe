#include "datatable/game_info_table_factory.h"
#include "gamedata/game_data.h"

// Until the scene director carries its registry, lookups go through the process-wide one.
Oakhollow::GameInfoTable* GameData::Table(std::string_view tableName) {
  return Oakhollow::GameInfoTableFactory::Instance().CreateGameInfoTable(tableName, true);
}
