/*
 * Holds a table's records in two structures: `_order` owns them and fixes the order of writing,
 * while `_recordTable` finds the same objects by ID. Insert, DeleteRecord and RemoveAllRecords
 * change both together, and other code should go through them. Reading runs from LoadTable through
 * LoadTableFromText, which deciphers if needed, parses, and builds one record per element. Saving
 * runs the other way, from BuildTableText to an atomic file write.
 */
#include "data/tables/game_info_table.h"

#include <algorithm>
#include <filesystem>

#include "data/tables/field_codec.h"
#include "data/tables/game_data_table_info.h"
#include "data/tables/lenient_json.h"
#include "foundation/text/string_helper.h"
#include "foundation/text/table_error.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"

namespace Oakhollow {

const std::string GameInfoTable::RESOURCE_PATH = "Assets/Skyrung/Resources/";
const std::string GameInfoTable::DEFAULT_SAVE_PATH = "GameInfoTable/";

// The schema is copied before loading, so the caller's list need not outlive the table. Records
// receive `this` as their parent, so the table must stay at its address.
GameInfoTable::GameInfoTable(std::string tableName, const std::vector<GameInfoTableField>& fieldInfoes,
                             bool skipLoadFromJson)
    : _tableName(std::move(tableName)), _fieldInfoes(fieldInfoes) {
  if (!skipLoadFromJson) LoadTable(fieldInfoes);
}

GameInfoRecord* GameInfoTable::GetRecord(int id) const {
  auto it = _recordTable.find(id);
  return it == _recordTable.end() ? nullptr : it->second;
}

// Each record has its own heap allocation, so these pointers survive growth of `_order`, but not
// the deletion or ID exchange of their record.
std::vector<GameInfoRecord*> GameInfoTable::Records() const {
  std::vector<GameInfoRecord*> list;
  list.reserve(_order.size());
  for (const auto& r : _order) list.push_back(r.get());
  return list;
}

std::vector<GameInfoRecord*> GameInfoTable::SortedRecordList() const {
  std::vector<GameInfoRecord*> list = Records();
  std::stable_sort(list.begin(), list.end(), GameInfoRecord::RecordComparer);
  return list;
}

// The ID must be free: an existing map entry would be overwritten while its record stayed in
// `_order`.
GameInfoRecord& GameInfoTable::Insert(std::unique_ptr<GameInfoRecord> record) {
  GameInfoRecord& r = *record;
  _recordTable[r.ID()] = &r;
  _order.push_back(std::move(record));
  return r;
}

void GameInfoTable::RemoveAllRecords() {
  _recordTable.clear();
  _order.clear();
}

int GameInfoTable::FirstFreeIDFrom(int start) const {
  int id = start;
  while (_recordTable.count(id)) ++id;
  return id;
}

int GameInfoTable::AddRecord() {
  // Starting at the count usually lands near the first gap without scanning from 1. IDs 1, 2, 3
  // start at 3 and give 4; IDs 1, 5, 9 start at 3 and give 3. An empty table starts at 1, so 0 is
  // not handed out.
  int id = FirstFreeIDFrom(RecordCount() < 2 ? 1 : RecordCount());
  auto record = std::make_unique<GameInfoRecord>(id, "New Record", this);
  for (const auto& field : _fieldInfoes) AddFieldToRecord(*record, field);
  Insert(std::move(record));
  return id;
}

int GameInfoTable::CopyRecord(int sourceID) {
  GameInfoRecord* source = GetRecord(sourceID);
  if (!source) {
    engine::Log::Error("[GameInfoTable]copy source id not found - " + std::to_string(sourceID));
    return -1;
  }
  // The source itself is counted, so the start is at least 1 without a special case.
  int id = FirstFreeIDFrom(RecordCount());
  auto record = std::make_unique<GameInfoRecord>(id, "New Record", this);
  record->CopyData(*source);
  Insert(std::move(record));
  return id;
}

void GameInfoTable::DeleteRecord(int idToDelete) {
  if (!GetRecord(idToDelete)) {
    engine::Log::Error("[GameInfoTable]record to delete not found - " + std::to_string(idToDelete));
    return;
  }
  _recordTable.erase(idToDelete);
  std::erase_if(_order, [&](const auto& r) { return r->ID() == idToDelete; });
}

bool GameInfoTable::ExchangeID(int oldID, int newID) {
  GameInfoRecord* old = GetRecord(oldID);
  if (!old) {
    engine::Log::Error("[ExchangeID]record not found - " + std::to_string(oldID));
    return false;
  }
  if (GetRecord(newID)) {
    engine::Log::Error("[ExchangeID]new ID already exist - " + std::to_string(newID));
    return false;
  }
  // The new record must take its share of the field map before DeleteRecord destroys the old one,
  // otherwise the values would be lost. The record ends up last in `_order`, and so last in the
  // saved text. Equal IDs are refused by the check above.
  auto moved = std::make_unique<GameInfoRecord>(newID, *old, this);
  DeleteRecord(oldID);
  Insert(std::move(moved));
  return true;
}

// The first record stands for all of them, so an empty table answers false even for a field of its
// schema.
bool GameInfoTable::ExistField(std::string_view fieldName) const {
  return !_order.empty() && _order.front()->ExistField(fieldName);
}

void GameInfoTable::AddFieldToRecord(GameInfoRecord& targetRecord, const GameInfoTableField& fieldInfo) {
  targetRecord.AddField(fieldInfo.Name, DefaultFieldValue(fieldInfo));
}

// Only the records change here; `_fieldInfoes` is replaced by ChangeSchema.
void GameInfoTable::AddFieldToAllRecord(const GameInfoTableField& fieldInfo) {
  for (auto& r : _order) AddFieldToRecord(*r, fieldInfo);
}

void GameInfoTable::ChangeSchema(const GameDataTableInfo& tableInfo) {
  // Must come before the loop, since RefreshSchema reads the new list back through the parent
  // table.
  _fieldInfoes = tableInfo.FieldList();
  for (auto& r : _order) r->RefreshSchema();
}

// The position is itself the ID that Current looks up. Three records give positions 1, 2 and 3;
// the fourth call rewinds to 0 and answers false. With IDs 1, 2 and 5, Current is null at the
// third step.
bool GameInfoTable::MoveNext() {
  ++_enumeratePosition;
  if (_enumeratePosition <= RecordCount()) return true;
  _enumeratePosition = 0;
  return false;
}

void GameInfoTable::LoadTable(const std::vector<GameInfoTableField>& fieldInfoes) {
  RemoveAllRecords();
  std::string path = kResourceFolder + _tableName;
  if (!engine::Resources::Exists(path, {".txt", ".json", ".bytes", ""})) {
    engine::Log::Error("table info not found - " + path);
    return;
  }
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Log::Error("table info not found - " + path);
    return;
  }
  LoadTableFromText(*text, fieldInfoes);
}

std::string_view GameInfoTable::PlainText(std::string_view text, std::string& storage) {
  // Only the very first character decides, so even a leading blank sends the text to the decipher
  // step. The result views either the caller's text or `storage`, and whichever it is must outlive
  // it.
  if (!text.empty() && text.front() == '[') return text;
  storage = EncryptHelper::DesDecrypt(text, "");
  return storage;
}

void GameInfoTable::LoadTableFromText(std::string_view text, const std::vector<GameInfoTableField>& fieldInfoes) {
  RemoveAllRecords();
  // Declared outside PlainText because `text` may view it until parsing is done.
  std::string deciphered;
  text = PlainText(text, deciphered);
  nlohmann::json root = LenientJson::Parse(text);
  if (!root.is_array()) throw TableError("[LoadTable]table text is not an array - " + _tableName);

  for (const auto& object : root) {
    if (!object.is_object()) throw TableError("[LoadTable]table element is not an object - " + _tableName);
    auto idMember = object.find("ID");
    if (idMember == object.end()) {
      engine::Log::Error("[LoadTable]record id not defined - " + _tableName);
      continue;
    }
    int id = 0;
    // The ID must be a quoted decimal such as "12"; a bare JSON number throws.
    if (!idMember->is_string() || !StringHelper::TryParseInt(idMember->get_ref<const std::string&>(), id)) {
      throw TableError("[LoadTable]record id is not a decimal text - " + _tableName + ", " + idMember->dump());
    }
    // Zero passes and can be found by GetRecord, but the record walk starts at 1 and does not
    // visit it.
    if (id < 0) {
      engine::Log::Error("[LoadTable]record id invalid - " + _tableName + ", " + std::to_string(id));
      continue;
    }
    auto nameMember = object.find("Name");
    if (nameMember == object.end()) {
      engine::Log::Error("[LoadTable]record name not defined - " + _tableName);
      continue;
    }
    if (!nameMember->is_string()) {
      throw TableError("[LoadTable]record name is not a text - " + _tableName + ", " + std::to_string(id));
    }
    // Checked before Insert, which would silently redirect the map entry.
    if (GetRecord(id)) throw TableError("[LoadTable]duplicated record id - " + _tableName + ", " + std::to_string(id));

    auto record = std::make_unique<GameInfoRecord>(id, nameMember->get<std::string>(), this);
    // Walks the schema, not the element's members, so fields follow schema order and members
    // unknown to the schema are ignored.
    for (const auto& field : fieldInfoes) {
      auto member = object.find(field.Name);
      if (member == object.end()) {
        engine::Log::Warning("[LoadTable]uncontained field in table - " + field.Name);
        AddFieldToRecord(*record, field);
        continue;
      }
      if (!member->is_string()) {
        throw TableError("[LoadTable]field value is not a text - " + _tableName + ", " + std::to_string(id) + ", " +
                         field.Name);
      }
      // Rethrown with table, record and field, since the codec sees only a type and a text.
      try {
        record->AddField(field.Name, FieldValueFromText(field.DataType, member->get_ref<const std::string&>()));
      } catch (const TableError& e) {
        throw TableError(std::string(e.what()) + " (table " + _tableName + ", record " + std::to_string(id) +
                         ", field " + field.Name + ")");
      }
    }
    // Inserted only once all its fields are read, so a throw leaves no half-filled record behind.
    Insert(std::move(record));
  }
}

std::string GameInfoTable::BuildTableText(const std::vector<GameInfoTableField>& fieldInfoes) const {
  std::string text;
  text.reserve(4096);
  // Members get no comma after them, only a line break, so the text relies on the lenient parser
  // to be read back.
  auto member = [&](std::string_view name, std::string_view value) {
    text += "\t\t\"";
    text += name;
    text += "\" : \"";
    text += value;
    text += "\"\n";
  };
  text += "[\n";
  for (size_t i = 0; i < _order.size(); ++i) {
    const GameInfoRecord& r = *_order[i];
    text += "\t{\n";
    member("ID", std::to_string(r.ID()));
    member("Name", r.Name());
    for (const auto& field : fieldInfoes) member(field.Name, FieldValueToText(field, r));
    text += i + 1 < _order.size() ? "\t},\n" : "\t}\n";
  }
  text += "]\n";
  return text;
}

bool GameInfoTable::SaveTable(const std::vector<GameInfoTableField>& fieldInfoes) const {
  std::error_code ec;
  // The error code keeps this from throwing; a folder that could not be made shows up as a failed
  // write below.
  std::filesystem::create_directories(TableFilePath(), ec);
  return SaveTableTo(TableFilePath() + _tableName + ".txt", fieldInfoes);
}

bool GameInfoTable::SaveTableTo(const std::string& filePath, const std::vector<GameInfoTableField>& fieldInfoes) const {
  // The whole text is built and encoded before the file is touched, so an exception on the way
  // leaves the existing file alone.
  std::vector<uint8_t> bytes = engine::text::Utf8ToUtf16LeBytes(BuildTableText(fieldInfoes), true);
  if (!engine::Paths::WriteFileAtomically(filePath, bytes.data(), bytes.size())) {
    engine::Log::Error("Table save failed - " + filePath);
    return false;
  }
  return true;
}

}  // namespace Oakhollow
