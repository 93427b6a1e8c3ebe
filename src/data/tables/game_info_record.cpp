/*
 * Stores a record's fields as name and value pairs in a vector and finds them by a linear search,
 * which keeps insertion order. Reads and writes by name go through Find; a missing name is logged
 * and the call then answers a zero value or changes nothing. CopyData and RefreshSchema take their
 * field list from the parent table, so that table's schema must be current before either runs.
 */
#include "data/tables/game_info_record.h"

#include <algorithm>

#include "data/tables/game_info_table.h"
#include "foundation/text/path_helper.h"
#include "foundation/text/table_error.h"

namespace Oakhollow {

const GameInfoRecordComparer GameInfoRecord::RecordComparer{};

// Compares instead of subtracting, since a difference of two far apart IDs could overflow.
int GameInfoRecordComparer::Compare(const GameInfoRecord& a, const GameInfoRecord& b) const {
  if (a.ID() < b.ID()) return -1;
  if (a.ID() > b.ID()) return 1;
  return 0;
}

GameInfoRecord::GameInfoRecord(int id, std::string name, GameInfoTable* parentTable)
    : _id(id), _name(std::move(name)), _parentTable(parentTable), _infoTable(std::make_shared<FieldMap>()) {}

// Both records point at one field map from here on, so a write through either shows in both until
// `source` is destroyed.
GameInfoRecord::GameInfoRecord(int newID, GameInfoRecord& source, GameInfoTable* parentTable)
    : _id(newID), _name(source._name), _parentTable(parentTable), _infoTable(source._infoTable) {}

void GameInfoRecord::LogNotFound(std::string_view fieldName) {
  engine::Log::Error("[GameInfoRecord]field not found - " + std::string(fieldName));
}

// The pointer aims into the vector, so adding or erasing a field can invalidate it.
const FieldValue* GameInfoRecord::Find(std::string_view fieldName) const {
  for (const auto& [name, value] : *_infoTable) {
    if (name == fieldName) return &value;
  }
  return nullptr;
}

FieldValue* GameInfoRecord::Find(std::string_view fieldName) {
  return const_cast<FieldValue*>(std::as_const(*this).Find(fieldName));
}

std::vector<std::string> GameInfoRecord::KeyList() const {
  std::vector<std::string> keys;
  keys.reserve(_infoTable->size());
  for (const auto& entry : *_infoTable) keys.push_back(entry.first);
  return keys;
}

void GameInfoRecord::AddField(std::string fieldName, FieldValue fieldData) {
  // Find stops at the first match, so a second entry of the same name could never be reached.
  if (Find(fieldName)) {
    throw TableError("[GameInfoRecord]field already exists - " + fieldName + " in record " + std::to_string(_id));
  }
  _infoTable->emplace_back(std::move(fieldName), std::move(fieldData));
}

bool GameInfoRecord::ExistField(std::string_view fieldName) const { return Find(fieldName) != nullptr; }

std::string GameInfoRecord::GetResourcePath(std::string_view fieldName) const {
  return PathHelper::GetResourcePathWithoutExtension(GetFieldData<std::string>(fieldName));
}

bool GameInfoRecord::IsEnableEnumFlag(std::string_view fieldName, int flagValue) const {
  if (!ExistField(fieldName)) {
    LogNotFound(fieldName);
    return false;
  }
  // One shared bit is enough: a value of 5 tested with 6 leaves 4 and answers true. A flagValue of
  // 0 answers false.
  return (GetFieldData<int>(fieldName) & flagValue) != 0;
}

void GameInfoRecord::ToggleEnumFlag(std::string_view fieldName, int flagValue, bool flag) {
  FieldValue* value = Find(fieldName);
  if (!value) {
    LogNotFound(fieldName);
    return;
  }
  // With 5 stored, switching 2 on gives 7 and switching 4 off gives 1; bits outside flagValue keep
  // their state.
  int old = GetFieldData<int>(fieldName);
  *value = flag ? (old | flagValue) : (old & ~flagValue);
}

// The assignment replaces the kind along with the value and is not checked against the schema, so
// the caller must pass the kind that later reads ask for.
void GameInfoRecord::SetFieldData(std::string_view fieldName, FieldValue fieldData) {
  FieldValue* value = Find(fieldName);
  if (!value) {
    LogNotFound(fieldName);
    return;
  }
  *value = std::move(fieldData);
}

// Expects a record without fields, because AddField throws on a name already present. A schema
// field that `source` lacks arrives as a zero value, not as the field's default.
void GameInfoRecord::CopyData(const GameInfoRecord& source) {
  if (!_parentTable) return;
  for (const auto& field : _parentTable->FieldInfoes()) {
    const std::string& name = field.Name;
    switch (field.DataType) {
      case eGameDataType::Int:
      case eGameDataType::EnumFlag:
        AddField(name, source.GetFieldData<int>(name));
        break;
      case eGameDataType::Float:
        AddField(name, source.GetFieldData<float>(name));
        break;
      case eGameDataType::Text:
      case eGameDataType::ResourceObject:
      case eGameDataType::Enum:
        AddField(name, source.GetFieldData<std::string>(name));
        break;
      case eGameDataType::Vector2:
        AddField(name, source.GetFieldData<engine::Vec2>(name));
        break;
      case eGameDataType::Vector3:
        AddField(name, source.GetFieldData<engine::Vec3>(name));
        break;
      case eGameDataType::Color:
        AddField(name, source.GetFieldData<engine::Color>(name));
        break;
      case eGameDataType::Bool:
        AddField(name, source.GetFieldData<bool>(name));
        break;
      default:
        break;  // a type value from a newer schema: nothing to copy it as
    }
  }
}

void GameInfoRecord::RefreshSchema() {
  if (!_parentTable) return;
  // Every present name counts as stale until the schema claims it. With fields A and B and a
  // schema of B and C, B is struck off, C is added with its default and A is erased at the end.
  // Matching is by name alone, and kept fields retain their value and place.
  std::vector<std::string> stale = KeyList();
  for (const auto& field : _parentTable->FieldInfoes()) {
    auto it = std::find(stale.begin(), stale.end(), field.Name);
    if (it != stale.end()) {
      stale.erase(it);
    } else if (!ExistField(field.Name)) {
      _parentTable->AddFieldToRecord(*this, field);
    }
  }
  auto& fields = *_infoTable;
  fields.erase(std::remove_if(fields.begin(), fields.end(),
                              [&](const auto& entry) {
                                return std::find(stale.begin(), stale.end(), entry.first) != stale.end();
                              }),
               fields.end());
}

}  // namespace Oakhollow
