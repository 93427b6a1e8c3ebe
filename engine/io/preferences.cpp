/*
 * Keeps the preferences in one map in memory, filled from a JSON file on first use and written
 * back whole by Save. The getters, setters, deletions and Save go through EnsureLoaded first, so
 * no caller has to load anything. Changes stay in memory until Save runs, and Reload drops those
 * not saved. The map and its loaded flag are shared by the whole process without a lock.
 */
#include "engine/io/preferences.h"

#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

bool& Loaded() {
  static bool loaded = false;
  return loaded;
}

}  // namespace

std::map<std::string, Preferences::Value>& Preferences::Values() {
  static std::map<std::string, Value> values;
  return values;
}

std::filesystem::path Preferences::FilePath() { return Paths::PersistentDataPath() / "preferences.json"; }

void Preferences::Reload() {
  Values().clear();
  Loaded() = false;
}

void Preferences::EnsureLoaded() {
  if (Loaded()) return;
  // Set before the file is tried, so a missing or unreadable one also counts as loaded and is not
  // tried again until Reload.
  Loaded() = true;
  auto& values = Values();
  values.clear();
  auto file = FilePath();
  Paths::RemoveStaleTemporaries(file);
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) return;
  // Whatever else sits under the name (a folder, a FIFO) is left alone: it is not ours to move.
  if (!std::filesystem::is_regular_file(status)) {
    Log::Error("[Preferences] preferences file is not a regular file, starting with default preferences - " +
               file.string());
    return;
  }
  std::string unreadable;
  auto bytes = Resources::ReadFile(file, &unreadable);
  try {
    // A failed read takes the same way out as a parse error: the file is kept aside and the reason
    // logged.
    if (!bytes) throw std::runtime_error(unreadable);
    auto doc = nlohmann::json::parse(bytes->begin(), bytes->end());
    if (!doc.is_object()) throw std::runtime_error("not an object");
    for (auto& [key, v] : doc.items()) {
      // Values of other kinds (booleans, fractions, nested objects) are skipped, so the next Save
      // leaves them out of the file.
      if (v.is_number_integer()) {
        values[key] = v.get<int>();
      } else if (v.is_string()) {
        values[key] = v.get<std::string>();
      }
    }
  } catch (const std::exception& e) {
    values.clear();
    auto aside = Paths::KeepAside(file);
    Log::Error("[Preferences] unreadable preferences file " + file.string() + " (" + e.what() +
               "), kept aside as " + aside.string() + "; starting with empty preferences");
  }
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
  EnsureLoaded();
  auto it = Values().find(key);
  if (it == Values().end()) return defaultValue;
  // A key that holds text answers with the default; nothing is converted.
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
  EnsureLoaded();
  Values()[key] = value;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
  EnsureLoaded();
  auto it = Values().find(key);
  if (it == Values().end()) return defaultValue;
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void Preferences::SetString(const std::string& key, const std::string& value) {
  EnsureLoaded();
  Values()[key] = value;
}

bool Preferences::HasKey(const std::string& key) {
  EnsureLoaded();
  return Values().count(key) > 0;
}

void Preferences::DeleteKey(const std::string& key) {
  EnsureLoaded();
  Values().erase(key);
}

void Preferences::DeleteAll() {
  EnsureLoaded();
  Values().clear();
}

bool Preferences::Save() {
  // Without this, a Save before any other access would replace the stored preferences with an
  // empty object.
  EnsureLoaded();
  nlohmann::json doc = nlohmann::json::object();
  for (auto& entry : Values()) {
    std::visit([&](auto&& x) { doc[entry.first] = x; }, entry.second);
  }
  // With the replace handler, text that is not valid UTF-8 is written with U+FFFD; the default
  // handler would throw here.
  std::string text = doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
  return Paths::WriteFileAtomically(FilePath(), text.data(), text.size());
}

}  // namespace engine
