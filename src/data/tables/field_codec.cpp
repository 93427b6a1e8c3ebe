/*
 * Converts table fields between typed values and text, choosing the form by the field's data type.
 * It supplies the default for a field, parses cell text into a value, and writes a record's field
 * back as text. Enumerations travel as text in all three directions, and only the default consults
 * the registry. Floats on their own are written with seven significant digits, while vector and
 * color components go through FormatFixed with a set number of decimals.
 */
#include "data/tables/field_codec.h"

#include <charconv>
#include <cmath>

#include "data/tables/enum_registry.h"
#include "data/tables/game_info_record.h"
#include "engine/io/number_text.h"
#include "foundation/text/string_helper.h"
#include "foundation/text/table_error.h"

namespace Oakhollow {

FieldValue DefaultFieldValue(const GameInfoTableField& field) {
  switch (field.DataType) {
    case eGameDataType::Int:
    case eGameDataType::EnumFlag:
      return 0;
    case eGameDataType::Float:
      return 0.f;
    case eGameDataType::Vector2:
      return engine::Vec2{};
    case eGameDataType::Vector3:
      return engine::Vec3{};
    case eGameDataType::Color:
      return engine::Color::White();
    case eGameDataType::Bool:
      return false;
    case eGameDataType::Enum: {
      const EnumRegistry& registry = EnumRegistry::Instance();
      // With the type known to exist, an empty NameOf below can only mean that no member has the
      // value 0. The default is then the text "0", which EnumRegistry::ValueOf reads as a number.
      if (!registry.Has(field.Additive)) {
        throw TableError("[GameInfoTable]unknown enumeration of field " + field.Name + " - " + field.Additive);
      }
      auto zero = registry.NameOf(field.Additive, 0);
      return zero ? *zero : std::string("0");
    }
    case eGameDataType::Text:
    case eGameDataType::ResourceObject:
      break;
  }
  return std::string();
}

FieldValue FieldValueFromText(eGameDataType type, std::string_view text) {
  auto fail = [&](const char* kind) -> TableError {
    return TableError(std::string("[LoadTable]") + kind + " value does not parse - " + std::string(text));
  };
  switch (type) {
    case eGameDataType::Int:
    case eGameDataType::EnumFlag: {
      int v = 0;
      if (!StringHelper::TryParseInt(text, v)) throw fail("integer");
      return v;
    }
    case eGameDataType::Float: {
      float v = 0;
      if (!StringHelper::TryParseFloat(text, v)) throw fail("float");
      return v;
    }
    case eGameDataType::Bool: {
      bool v = false;
      if (!StringHelper::TryParseBool(text, v)) throw fail("bool");
      return v;
    }
    case eGameDataType::Vector2:
      return StringHelper::Vector2FromString(text);
    case eGameDataType::Vector3:
      return StringHelper::Vector3FromString(text);
    case eGameDataType::Color:
      return StringHelper::ColorFromString(text);
    case eGameDataType::Text:
    case eGameDataType::ResourceObject:
    case eGameDataType::Enum:
      break;
  }
  // Text, resource and enumeration cells are kept as they stand; a misspelt member name raises no
  // error here.
  return std::string(text);
}

// Seven digits do not tell all floats apart, so neighbouring values can share one text. The
// exponent letter is made a capital, as in 1E+10.
std::string FormatFloatGeneral(float value) {
  char buf[64];
  auto r = engine::number_text::ToChars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
  std::string out(buf, r.ptr);
  for (char& c : out) {
    if (c == 'e') c = 'E';
  }
  return out;
}

std::string FormatFixed(float value, int digits) {
  // Infinities and NaN have no decimal point, which the steps below rely on.
  if (!std::isfinite(value)) return FormatFloatGeneral(value);
  // The exact decimal expansion of the float, then a decimal rounding of halves away from zero.
  char buf[512];
  // 160 decimals are enough to be exact, since the smallest float, 2^-149, needs 149. The largest
  // has 39 digits before the point, so the text stays near 200 characters and fits the buffer.
  auto r = engine::number_text::ToChars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 160);
  std::string exact(buf, r.ptr);
  bool negative = !exact.empty() && exact[0] == '-';
  if (negative) exact.erase(0, 1);
  size_t point = exact.find('.');
  std::string kept = exact.substr(0, point + 1 + static_cast<size_t>(digits));
  // One digit decides, because the expansion is exact. With one decimal, 0.25 has a 5 next and
  // becomes 0.3, while 0.35f is really 0.34999999... and becomes 0.3 as well.
  bool roundUp = point + 1 + static_cast<size_t>(digits) < exact.size() && exact[point + 1 + static_cast<size_t>(digits)] >= '5';
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    // Carries leftwards over nines and skips the point. 9.96 with one decimal keeps "9.9", turns
    // to "0.0" as both nines roll over, and gets its leading 1 after the loop: "10.0".
    while (i >= 0) {
      if (kept[static_cast<size_t>(i)] == '.') {
        --i;
        continue;
      }
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
        --i;
      } else {
        ++kept[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  // With no decimals the kept text still ends in the point, as in "12.".
  if (digits == 0) kept.pop_back();
  // The sign is dropped when nothing but zeros is left: -0.04 with one decimal gives "0.0", not
  // "-0.0".
  bool allZero = kept.find_first_not_of("0.") == std::string::npos;
  return (negative && !allZero ? "-" : "") + kept;
}

// The type asked of GetFieldData follows the field's DataType and matches what DefaultFieldValue
// and FieldValueFromText produce for it; a new data type has to be added to all three.
std::string FieldValueToText(const GameInfoTableField& field, const GameInfoRecord& record) {
  const std::string& name = field.Name;
  switch (field.DataType) {
    case eGameDataType::Int:
    case eGameDataType::EnumFlag:
      return std::to_string(record.GetFieldData<int>(name));
    case eGameDataType::Float:
      return FormatFloatGeneral(record.GetFieldData<float>(name));
    case eGameDataType::Vector2: {
      auto v = record.GetFieldData<engine::Vec2>(name);
      // One decimal loses precision: 1.25 is written as 1.3, so reading the text back does not
      // restore the value.
      return "(" + FormatFixed(v.x, 1) + ", " + FormatFixed(v.y, 1) + ")";
    }
    case eGameDataType::Vector3: {
      auto v = record.GetFieldData<engine::Vec3>(name);
      return "(" + FormatFixed(v.x, 1) + ", " + FormatFixed(v.y, 1) + ", " + FormatFixed(v.z, 1) + ")";
    }
    case eGameDataType::Color: {
      auto c = record.GetFieldData<engine::Color>(name);
      return "RGBA(" + FormatFixed(c.r, 3) + ", " + FormatFixed(c.g, 3) + ", " + FormatFixed(c.b, 3) + ", " +
             FormatFixed(c.a, 3) + ")";
    }
    case eGameDataType::Bool:
      return record.GetFieldData<bool>(name) ? "True" : "False";
    case eGameDataType::Text:
    case eGameDataType::ResourceObject:
    case eGameDataType::Enum:
      break;
  }
  // These three types are held as strings, an enumeration by its member name or number text, so
  // nothing is converted.
  return record.GetFieldData<std::string>(name);
}

}  // namespace Oakhollow
