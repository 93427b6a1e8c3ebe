#pragma once
// The schema of one table as the table settings give it.
#include <string>
#include <vector>

#include "data/tables/game_info_table_field.h"

namespace Oakhollow {

class GameDataTableInfo {
 public:
  // Shared by every schema of the process and never reset, so field IDs stay unique across registries.
  static int s_newFieldID;

  const std::string& TableName() const { return _tableName; }
  void SetTableName(std::string tableName) { _tableName = std::move(tableName); }

  void AddField(eGameDataType fieldType, std::string fieldName, std::string addative);
  void RemoveField(int fieldID);
  // Null when absent.
  const GameInfoTableField* Field(int fieldID) const;
  std::vector<int> FieldIDs() const;
  const std::vector<GameInfoTableField>& FieldList() const { return _dataFormTable; }

 private:
  std::string _tableName;
  std::vector<GameInfoTableField> _dataFormTable;  // in the order the fields were added
};

}  // namespace Oakhollow
