#pragma once
// Checks a table text against its schema and lists every problem with the record and field it concerns,
// instead of stopping at the first as the loader does. For the authoring tools.
#include <string>
#include <string_view>
#include <vector>

#include "data/tables/game_info_table_field.h"

namespace Oakhollow {

struct TableProblem {
  int recordIndex = -1;  // position in the text, from 0; -1 for the text as a whole
  std::string recordID;  // as written, empty when unknown
  std::string field;     // empty for the record as a whole
  std::string message;

  std::string ToString() const;
};

std::vector<TableProblem> ValidateTableText(std::string_view text, const std::vector<GameInfoTableField>& schema);

}  // namespace Oakhollow
