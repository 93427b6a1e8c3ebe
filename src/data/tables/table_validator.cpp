/*
 * Checks a table text in stages and collects what it finds as a list of problems. The text is
 * first made plain, then parsed, then required to be an array; a failure in one of these stages
 * ends the check with a single problem for the whole text. After that each record is checked on
 * its own: ID, Name, the schema's fields, then members the schema does not know. ValueProblem
 * judges single values with the StringHelper and EnumRegistry calls, and its answer is either
 * empty or the reason to report.
 */
#include "data/tables/table_validator.h"

#include <set>

#include "data/tables/enum_registry.h"
#include "data/tables/lenient_json.h"
#include "foundation/text/string_helper.h"
#include "data/tables/game_info_table.h"

namespace Oakhollow {

// Records are counted from 1 here though recordIndex starts at 0. Index 4 with ID 7, field Speed
// and message "missing" reads: record #5 (ID 7), field "Speed": missing.
std::string TableProblem::ToString() const {
  std::string where;
  if (recordIndex >= 0) {
    where = "record #" + std::to_string(recordIndex + 1);
    if (!recordID.empty()) where += " (ID " + recordID + ")";
  } else {
    where = "table";
  }
  if (!field.empty()) where += ", field \"" + field + "\"";
  return where + ": " + message;
}

namespace {

// Why a value text would not load as its field's type; empty when it would.
std::string ValueProblem(const GameInfoTableField& field, std::string_view text) {
  int i = 0;
  // Room for the largest case, the four parts of a colour. The parsed values are thrown away; only
  // success or the count matters.
  float f[4];
  bool b = false;
  switch (field.DataType) {
    case eGameDataType::Int:
    // A flag field is written as a number, unlike an Enum field, which is written as a member
    // name.
    case eGameDataType::EnumFlag:
      return StringHelper::TryParseInt(text, i) ? "" : "not a 32-bit decimal integer";
    case eGameDataType::Float:
      return StringHelper::TryParseFloat(text, f[0]) ? "" : "not a decimal number";
    case eGameDataType::Bool:
      return StringHelper::TryParseBool(text, b) ? "" : "not True or False";
    case eGameDataType::Vector2:
      return StringHelper::ParseFloatList(StringHelper::RemoveAll(StringHelper::RemoveAll(text, "("), ")"), f, 2) == 2
                 ? ""
                 : "not a 2-vector such as (0.5, -2.0)";
    case eGameDataType::Vector3:
      return StringHelper::ParseFloatList(StringHelper::RemoveAll(StringHelper::RemoveAll(text, "("), ")"), f, 3) == 3
                 ? ""
                 : "not a 3-vector such as (0.5, -2.0, 1.0); missing components would load as 0";
    case eGameDataType::Color:
      return StringHelper::ParseFloatList(StringHelper::RemoveAll(StringHelper::RemoveAll(text, "RGBA("), ")"), f, 4) == 4
                 ? ""
                 : "not a colour such as RGBA(1.000, 0.500, 0.250, 1.000); missing components would load as 0";
    case eGameDataType::Enum: {
      const EnumRegistry& registry = EnumRegistry::Instance();
      // Additive names the enumeration. An unknown one is a mistake in the schema, so it is told
      // apart from a bad value in the record.
      if (!registry.Has(field.Additive)) return "the schema names no known enumeration (\"" + field.Additive + "\")";
      return registry.ValueOf(field.Additive, text) ? "" : "no member of " + field.Additive + " is named \"" + std::string(text) + "\"";
    }
    case eGameDataType::Text:
    case eGameDataType::ResourceObject:
      break;
  }
  // Only the text-like types get this far. The parser has already resolved escapes, so a \n
  // written in the table is found here as a real line break.
  if (text.find_first_of("\"\\\n\r") != std::string_view::npos) {
    return "holds a quote, backslash or line break, which the table writer cannot write back";
  }
  return "";
}

}  // namespace

std::vector<TableProblem> ValidateTableText(std::string_view text, const std::vector<GameInfoTableField>& schema) {
  std::vector<TableProblem> problems;
  auto report = [&](int index, std::string id, std::string field, std::string message) {
    problems.push_back({index, std::move(id), std::move(field), std::move(message)});
  };
  // Declared outside the try because text may be a view into it for the rest of the function.
  std::string deciphered;
  try {
    text = GameInfoTable::PlainText(text, deciphered);
  } catch (const std::exception& e) {
    report(-1, "", "", std::string("does not begin with \"[\" and does not decipher: ") + e.what());
    return problems;
  }
  nlohmann::json root;
  try {
    root = LenientJson::Parse(text);
  } catch (const JsonParseError& e) {
    // The message carries a line and column, which count in the text that PlainText returned.
    report(-1, "", "", e.what());
    return problems;
  }
  if (!root.is_array()) {
    report(-1, "", "", "the top value is not an array of records");
    return problems;
  }
  std::set<int> ids;
  // ID and Name belong to every record and are checked separately, so they must not be reported as
  // unknown when the schema leaves them out.
  std::set<std::string> known = {"ID", "Name"};
  for (const auto& f : schema) known.insert(f.Name);

  for (size_t n = 0; n < root.size(); ++n) {
    const int index = static_cast<int>(n);
    const auto& object = root[n];
    if (!object.is_object()) {
      report(index, "", "", "is not an object");
      // The remaining checks look up members, which only an object has.
      continue;
    }
    // Stays empty unless ID is a text, and later problems of this record then show no ID, only its
    // number.
    std::string idText;
    auto id = object.find("ID");
    if (id == object.end()) {
      report(index, "", "ID", "missing: the record would be skipped");
    } else if (!id->is_string()) {
      report(index, id->dump(), "ID", "must be a text such as \"3\", not " + id->dump());
    } else {
      idText = id->get<std::string>();
      int value = 0;
      if (!StringHelper::TryParseInt(idText, value)) {
        report(index, idText, "ID", "not a decimal integer");
      } else if (value < 0) {
        report(index, idText, "ID", "negative: the record would be skipped");
      } else if (!ids.insert(value).second) {
        report(index, idText, "ID", "used by an earlier record");
      }
    }
    auto name = object.find("Name");
    if (name == object.end()) {
      report(index, idText, "Name", "missing: the record would be skipped");
    } else if (!name->is_string()) {
      // Name is checked as a Text field made up on the spot; ValueProblem reads nothing but its
      // DataType on this path.
      report(index, idText, "Name", "must be a text");
    } else if (auto why = ValueProblem({0, eGameDataType::Text, "Name", ""}, name->get_ref<const std::string&>()); !why.empty()) {
      report(index, idText, "Name", why);
    }
    for (const auto& field : schema) {
      auto member = object.find(field.Name);
      if (member == object.end()) {
        report(index, idText, field.Name, "missing: it would load with its default value");
      } else if (!member->is_string()) {
        report(index, idText, field.Name, "must be a text between quotes, not " + member->dump());
      } else if (auto why = ValueProblem(field, member->get_ref<const std::string&>()); !why.empty()) {
        report(index, idText, field.Name, why + ": \"" + member->get<std::string>() + "\"");
      }
    }
    // Catches misspelt names: a wrongly written field shows up twice, as missing above and as
    // unknown here.
    for (const auto& [key, value] : object.items()) {
      if (!known.count(key)) report(index, idText, key, "not in the table's schema: it would be ignored");
    }
  }
  return problems;
}

}  // namespace Oakhollow
