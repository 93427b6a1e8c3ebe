#pragma once
// Localised texts: key=value tables per language under "Strings/<folder>/<table>", loaded on first use.
// Lookups never fail hard: a missing table answers the empty text, a missing key answers the key.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "services/strings/language.h"

class StringTable {
 public:
  using Table = std::map<std::string, std::string, std::less<>>;

  // The stored "LANGUAGE" setting, or the device's language on first run (then stored at once).
  void SetDefaultLanguage();
  // A language for this process only, in place of the stored one, which stays as it is (scripted play
  // in another language). Unknown lifts it.
  static void OverrideLanguage(eLanguage language) { s_overriddenLanguage = language; }
  // Switches language, stores it, and forgets every loaded table; they reload in the new language.
  void ChangeLanguage(eLanguage language);
  eLanguage Language() const { return _language; }

  bool LoadStringTable(const std::string& tableName);
  void UnloadStringTable(const std::string& tableName);

  // The stored text, so a lookup in play copies nothing. A missing key answers a kept copy of the key.
  const std::string& Get(std::string_view tableName, std::string_view key);
  // Looks up in the table loaded last.
  const std::string& Get(std::string_view key);
  bool IsExist(const std::string& tableName, const std::string& key);
  bool IsExist(const std::string& key);

  static std::string StringFolderNameByLanguage(eLanguage language);

  // Parses one table text into `table`; malformed lines and repeated keys are logged and skipped.
  static void ParseStringTable(std::string_view text, Table& table);

 private:
  // The loaded table, loading it first when needed; nullptr when it has no file in this language.
  const Table* FindOrLoad(std::string_view tableName);
  const std::string& MissingKey(std::string_view key);

  static inline eLanguage s_overriddenLanguage = eLanguage::Unknown;
  eLanguage _language = eLanguage::Korean;
  std::string _usingTableName;
  std::map<std::string, Table, std::less<>> _stringTables;
  // Keys asked for but missing, kept so the answer stays valid as long as the table object.
  std::set<std::string, std::less<>> _missingKeys;
};
