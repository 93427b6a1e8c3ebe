/*
 * Serves translated texts by table and key, reading each table from the current language's folder
 * when it is first asked for. Get and IsExist go through FindOrLoad, which calls LoadStringTable
 * on a miss; that parses the file and makes the table the default for lookups by key alone. The
 * language picks the folder, so changing it drops every loaded table. Failed lookups are logged
 * and answered with a substitute text instead of an exception.
 */
#include "services/strings/string_table.h"

#include "foundation/text/string_helper.h"
#include "engine/app/application.h"
#include "engine/io/log.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"

namespace {

constexpr const char* kLanguageKey = "LANGUAGE";

void StoreLanguage(eLanguage language) {
  engine::Preferences::SetInt(kLanguageKey, static_cast<int>(language));
  if (!engine::Preferences::Save()) engine::Log::Warning("[StringTable]cannot save the language setting");
}

// "\n" written in a text file stands for a line break.
std::string UnescapeLineBreaks(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    // The bounds test leaves a lone backslash at the end of a value as it is.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

// An override wins and is not stored; next comes the saved setting, and last the system locale,
// which is saved so that later runs find it. The saved integer is taken unchecked, as
// StringFolderNameByLanguage falls back to "en" for a value outside the known languages.
void StringTable::SetDefaultLanguage() {
  if (s_overriddenLanguage != eLanguage::Unknown) {
    _language = s_overriddenLanguage;
    return;
  }
  if (engine::Preferences::HasKey(kLanguageKey)) {
    _language = static_cast<eLanguage>(engine::Preferences::GetInt(kLanguageKey));
    return;
  }
  _language = LanguageFromLocale(engine::Application::systemLocale());
  StoreLanguage(_language);
}

void StringTable::ChangeLanguage(eLanguage language) {
  _language = language;
  StoreLanguage(language);
  // References that Get returned into these tables end here, so callers must not keep them across
  // a language change. With the default name cleared as well, lookups by key alone need a table to
  // be loaded first.
  _stringTables.clear();
  _usingTableName.clear();
}

std::string StringTable::StringFolderNameByLanguage(eLanguage language) {
  if (const LanguageResources* res = FindLanguageResources(language)) return res->folder;
  engine::Log::Warning("[StringTable]Not supported language - " + std::to_string(static_cast<int>(language)));
  return "en";
}

void StringTable::ParseStringTable(std::string_view text, Table& table) {
  size_t start = 0;
  // Not a strict comparison: a final line without a line break is still read, and start then moves
  // past the size to end the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;

    std::string_view line = Oakhollow::StringHelper::Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    size_t eq = line.find('=');
    // A line needs exactly one '=': "a=b=c" is rejected whole, while "a=" gives an empty text.
    if (eq == std::string_view::npos || line.find('=', eq + 1) != std::string_view::npos) {
      engine::Log::Error("[StringTable]string parsing error - " + std::string(raw));
      continue;
    }
    std::string key(Oakhollow::StringHelper::Trim(line.substr(0, eq)));
    std::string_view value = Oakhollow::StringHelper::Trim(line.substr(eq + 1));
    // The first entry of a repeated key stays.
    if (table.contains(key)) {
      engine::Log::Error("[StringTable/LoadStringTable]already exist key - " + key);
      continue;
    }
    table.emplace(std::move(key), UnescapeLineBreaks(value));
  }
}

bool StringTable::LoadStringTable(const std::string& tableName) {
  if (_stringTables.contains(tableName)) {
    engine::Log::Warning("[StringTable]already loaded - " + tableName);
    return false;
  }
  std::string path = "Strings/" + StringFolderNameByLanguage(_language) + "/" + tableName;
  // A table without a file in this language is normal (not every table is translated yet): stay quiet
  // and try again on the next lookup.
  if (!engine::Resources::Exists(path, {".txt", ".json", ".bytes", ""})) return false;
  std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) return false;
  Table table;
  ParseStringTable(*text, table);
  _stringTables.emplace(tableName, std::move(table));
  _usingTableName = tableName;
  return true;
}

// The default table name is left alone, so a later lookup by key alone reads that table again.
void StringTable::UnloadStringTable(const std::string& tableName) {
  if (_stringTables.erase(tableName) == 0)
    engine::Log::Error("[StringTable/Remove]not exist table - " + tableName);
}

const StringTable::Table* StringTable::FindOrLoad(std::string_view tableName) {
  auto it = _stringTables.find(tableName);
  // Searched again after loading, since the first search ended before the table was there.
  if (it == _stringTables.end() && LoadStringTable(std::string(tableName))) it = _stringTables.find(tableName);
  return it == _stringTables.end() ? nullptr : &it->second;
}

// A missing table gives an empty text, a missing key gives the key itself, so the gap shows where
// the text would be.
const std::string& StringTable::Get(std::string_view tableName, std::string_view key) {
  static const std::string empty;
  const Table* table = FindOrLoad(tableName);
  if (!table) {
    engine::Log::Error("[StringTable]not exist table - " + std::string(tableName));
    return empty;
  }
  auto it = table->find(key);
  if (it == table->end()) {
    engine::Log::Error("[StringTable]not exist key - " + std::string(key) + " in " + std::string(tableName));
    return MissingKey(key);
  }
  return it->second;
}

const std::string& StringTable::Get(std::string_view key) {
  if (_usingTableName.empty()) {
    engine::Log::Warning("[StringTable]set using table name at first");
    return MissingKey(key);
  }
  return Get(_usingTableName, key);
}

// Keeps its own copy of the key, because Get returns a reference and the caller's view may not
// outlive the call. A repeated miss reuses the same copy.
const std::string& StringTable::MissingKey(std::string_view key) {
  auto it = _missingKeys.find(key);
  if (it == _missingKeys.end()) it = _missingKeys.emplace(key).first;
  return *it;
}

// Not a pure query: it may load the table, which then becomes the default one.
bool StringTable::IsExist(const std::string& tableName, const std::string& key) {
  const Table* table = FindOrLoad(tableName);
  return table && table->contains(key);
}

bool StringTable::IsExist(const std::string& key) {
  if (_usingTableName.empty()) {
    engine::Log::Warning("[StringTable]set using table name at first");
    return false;
  }
  return IsExist(_usingTableName, key);
}
