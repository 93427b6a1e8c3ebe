#include "data/gamedata/game_data.h"
#include "data/tables/game_info_table_factory.h"
#include "data/tables/scene_tables.h"

// In a scene the director's registry serves, so each scene reads its tables afresh. Outside any scene
// (tools, tests of single objects) the process-wide registry stands in.
Oakhollow::GameInfoTable* GameData::Table(std::string_view tableName) {
  if (SceneTables* scene = SceneTables::Current()) return scene->GetTable(tableName);
  return Oakhollow::GameInfoTableFactory::Instance().CreateGameInfoTable(tableName, true);
}
