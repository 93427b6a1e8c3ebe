/*
 * Keeps one table's schema as a list in insertion order. An entry gets the next process-wide ID
 * when it is added, and lookup and removal go by that ID.
 */
#include "data/tables/game_data_table_info.h"

#include <algorithm>

namespace Oakhollow {

int GameDataTableInfo::s_newFieldID = 1;

void GameDataTableInfo::AddField(eGameDataType fieldType, std::string fieldName, std::string addative) {
  _dataFormTable.push_back({s_newFieldID++, fieldType, std::move(fieldName), std::move(addative)});
}

void GameDataTableInfo::RemoveField(int fieldID) {
  std::erase_if(_dataFormTable, [&](const GameInfoTableField& f) { return f.DataID == fieldID; });
}

// The pointer aims into the vector, so a later AddField or RemoveField can leave it dangling.
const GameInfoTableField* GameDataTableInfo::Field(int fieldID) const {
  auto it = std::find_if(_dataFormTable.begin(), _dataFormTable.end(),
                         [&](const GameInfoTableField& f) { return f.DataID == fieldID; });
  return it == _dataFormTable.end() ? nullptr : &*it;
}

std::vector<int> GameDataTableInfo::FieldIDs() const {
  std::vector<int> ids;
  ids.reserve(_dataFormTable.size());
  for (const auto& f : _dataFormTable) ids.push_back(f.DataID);
  return ids;
}

}  // namespace Oakhollow
