#pragma once
// One entry of a table's schema.
#include <string>

#include "data/tables/game_data_type.h"

namespace Oakhollow {

struct GameInfoTableField {
  int DataID = 0;  // unique in the process, handed out by the schema registry
  eGameDataType DataType = eGameDataType::Int;
  std::string Name;
  std::string Additive;  // for Enum fields, the enumeration's type name
};

}  // namespace Oakhollow
