#pragma once
// How field values are written into and read from a table text, and what a new field holds. One place for
// the reader, the writer and the validator.
#include <string>
#include <string_view>

#include "data/tables/game_data_type.h"
#include "data/tables/game_info_table_field.h"

namespace Oakhollow {

// Throws TableError for an Enum field whose Additive names no known enumeration.
FieldValue DefaultFieldValue(const GameInfoTableField& field);

// Throws TableError when an Int, EnumFlag, Float, Bool or Vector2 text does not parse. Vector3 and Color
// texts never fail (they log and zero what is missing).
FieldValue FieldValueFromText(eGameDataType type, std::string_view text);

// The value read with the typed read of `field`'s type, as the writer puts it between quotes.
std::string FieldValueToText(const GameInfoTableField& field, const class GameInfoRecord& record);

std::string FormatFloatGeneral(float value);
// Fixed-point with `digits` decimals, halves rounded away from zero (0.25 -> "0.3").
std::string FormatFixed(float value, int digits);

}  // namespace Oakhollow
