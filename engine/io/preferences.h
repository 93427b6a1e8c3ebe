#pragma once
// Stored preferences: small int and text values by key, kept in one file in the user's data folder.
// Writes are atomic (temporary file, then rename); an unreadable file is kept aside and replaced by
// empty preferences rather than crashing or being silently overwritten.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Preferences {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes the file now; also done on quit. Returns false when the file could not be written.
  static bool Save();

  // Forgets what is in memory so the next access reads the file again (tests, and a change of data folder).
  static void Reload();
  static std::filesystem::path FilePath();

 private:
  using Value = std::variant<int, std::string>;
  static std::map<std::string, Value>& Values();
  static void EnsureLoaded();
};

}  // namespace engine
