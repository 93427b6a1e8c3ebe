/*
 * Reads the table settings into schemas and builds tables from them on demand. CreateGameInfoTable
 * is the main entry: it triggers Initialize on the first request, looks up the schema, then
 * answers the cached table or loads a new one. The registry owns schemas and tables alike, so the
 * pointers it hands out are borrowed. Table pointers end with ClearCaches and schema pointers with
 * Reset.
 */
#include "data/tables/game_info_table_factory.h"

#include <algorithm>
#include <charconv>

#include "data/tables/lenient_json.h"
#include "foundation/text/string_helper.h"
#include "foundation/text/table_error.h"
#include "engine/io/log.h"
#include "engine/io/resources.h"

namespace Oakhollow {

GameInfoTableFactory& GameInfoTableFactory::Instance() {
  static GameInfoTableFactory instance;
  return instance;
}

// Cached tables stay, as each holds its own copy of its field list. A name that is registered
// again afterwards still answers the table built earlier, until ClearCaches is called.
void GameInfoTableFactory::Reset() {
  _tableInfoes.clear();
  _initialized = false;
}

// Each schema is a separate heap object, so the pointer stays valid while further schemas are
// registered.
const GameDataTableInfo* GameInfoTableFactory::TableInfo(std::string_view tableName) const {
  for (const auto& info : _tableInfoes) {
    if (info->TableName() == tableName) return info.get();
  }
  return nullptr;
}

std::vector<std::string> GameInfoTableFactory::TableNames() const {
  std::vector<std::string> names;
  for (const auto& info : _tableInfoes) names.push_back(info->TableName());
  return names;
}

void GameInfoTableFactory::Initialize() {
  // Marked first, so a failed reading is not retried on every request until Reset.
  _initialized = true;
  if (!engine::Resources::Exists(kSettingResource, {".txt", ".json", ".bytes", ""})) {
    engine::Log::Error(std::string("table info not found - ") + kSettingResource);
    return;
  }
  auto text = engine::Resources::LoadText(kSettingResource);
  if (!text) {
    engine::Log::Error(std::string("table info not found - ") + kSettingResource);
    return;
  }
  LoadSettingsFromText(*text);
}

// Adds to the schemas already present instead of replacing them, so reading the same tables twice
// without Reset throws.
void GameInfoTableFactory::LoadSettingsFromText(std::string_view text) {
  std::string deciphered;
  text = GameInfoTable::PlainText(text, deciphered);
  nlohmann::json root = LenientJson::Parse(text);
  if (!root.is_array()) throw TableError("[GameInfoTableFactory]table settings are not an array");
  // A missing optional member reads as empty text, but a member of the wrong kind throws whether
  // required or not.
  auto textMember = [](const nlohmann::json& object, const char* name, bool required) -> std::string {
    auto it = object.find(name);
    if (it == object.end()) {
      if (required) throw TableError(std::string("[GameInfoTableFactory]missing member ") + name);
      return {};
    }
    if (!it->is_string()) throw TableError(std::string("[GameInfoTableFactory]member is not a text - ") + name);
    return it->get<std::string>();
  };
  for (const auto& table : root) {
    if (!table.is_object()) throw TableError("[GameInfoTableFactory]table setting is not an object");
    std::string name = textMember(table, "Table", true);
    auto form = table.find("Form");
    if (form == table.end() || !form->is_array()) {
      throw TableError("[GameInfoTableFactory]table without a \"Form\" array - " + name);
    }
    // Catches repeats within one text as well, since each schema is registered before the next is
    // read.
    if (TableInfo(name)) throw TableError("[GameInfoTableFactory]table registered twice - " + name);
    auto info = std::make_unique<GameDataTableInfo>();
    info->SetTableName(name);
    for (const auto& field : *form) {
      if (!field.is_object()) throw TableError("[GameInfoTableFactory]field setting is not an object - " + name);
      std::string typeText = textMember(field, "Type", true);
      std::string fieldName = textMember(field, "Name", true);
      int type = 0;
      if (!StringHelper::TryParseInt(typeText, type)) {
        throw TableError("[GameInfoTableFactory]field type is not a number - " + name + ", " + fieldName);
      }
      // The number is cast without a range check: 8 becomes EnumFlag, and a number past the known
      // types is stored as it is.
      info->AddField(static_cast<eGameDataType>(type), fieldName, textMember(field, "Addative", false));
    }
    // Registered only after its whole form was read, so a throw drops the current table and keeps
    // the earlier ones.
    _tableInfoes.push_back(std::move(info));
  }
}

GameInfoTable* GameInfoTableFactory::CreateGameInfoTable(std::string_view tableName, bool UseCache) {
  if (!_initialized) Initialize();
  const GameDataTableInfo* info = TableInfo(tableName);
  if (!info) {
    engine::Log::Error("[CreateGameInfoTable]not registered table name - " + std::string(tableName));
    return nullptr;
  }
  std::string name(tableName);
  auto it = _cachedTables.find(name);
  if (it != _cachedTables.end()) {
    // UseCache matters only for a name already cached; otherwise the table is built and cached
    // either way.
    if (UseCache) return it->second.get();
    // Replacing it would leave every holder of the cached table with a dangling pointer.
    engine::Log::Error("[CreateGameInfoTable]table already cached - " + name);
    return nullptr;
  }
  // If loading throws, nothing has been stored yet and the next request tries again. A missing
  // resource does not throw, so its empty table is cached like any other.
  auto table = std::make_unique<GameInfoTable>(name, info->FieldList(), false);
  GameInfoTable* result = table.get();
  _cachedTables[name] = std::move(table);
  return result;
}

}  // namespace Oakhollow
