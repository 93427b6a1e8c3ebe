#include "data/save/user_data_table.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/save_slot.h"
#include "data/save/save_text.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kLoadFailure = "[UserDataTable::LoadFromString]Execption - ";

// Reads a save file's text; nothing when unreadable, with the reason in `why` when given.
std::optional<std::string> ReadFileText(const fs::path& file, std::string* why = nullptr) {
  auto bytes = engine::Resources::ReadFile(file, why);
  if (!bytes) return std::nullopt;
  return engine::text::DecodeText(*bytes);
}

}  // namespace

UserDataTable::UserDataTable(std::string userID, bool encryptionFree)
    : _encryptionFree(encryptionFree), _userID(std::move(userID)), _key(EncryptHelper::GenerateDesKeyByString(_userID)) {
  Slot();
}

SaveSlot& UserDataTable::Slot() const {
  const uint64_t folder = engine::Paths::DataFolderChanges();
  if (!_slot || _slotFolder != folder) {
    _slot = SaveSlot::For(engine::Paths::PersistentDataPath().string() + "/" + UserDataFileName(), _key);
    _slotFolder = folder;
  }
  return *_slot;
}

std::string UserDataTable::UserIDProblem(std::string_view userID) {
  if (userID.size() > kMaxUserIDBytes) return "longer than " + std::to_string(kMaxUserIDBytes) + " bytes";
  if (!engine::text::IsValidUtf8(userID)) return "not UTF-8 text";
  for (unsigned char c : userID) {
    if (c == '/' || c == '\\') return "holds a slash";
    if (c < 0x20 || c == 0x7f) return "holds a control character";
  }
  return {};
}

std::string UserDataTable::UserDataFileName() const {
  if (UserIDProblem(_userID).empty()) return "UserData_" + _userID + ".txt";
  // Callers check the ID first; one that slips past still names a file inside the data folder only.
  std::string safe;
  for (unsigned char c : _userID) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (std::isalnum(c) || c == '_' || c == '-') {
      safe += static_cast<char>(c);
    } else {
      safe += '%';
      safe += kHex[c >> 4];
      safe += kHex[c & 15];
    }
  }
  return "UserData_" + safe.substr(0, 3 * kMaxUserIDBytes / 4) + ".txt";
}

std::string UserDataTable::SaveFilePath() const { return Slot().main().string(); }

std::string UserDataTable::BackupFilePath() const { return SaveFilePath() + ".bak"; }

bool UserDataTable::HasFile() const {
  const std::string main = SaveFilePath();
  // Every reader of the files asks this first, so this is where it waits for the writes still queued.
  engine::WriteQueue::Finish(main);
  std::error_code ec;
  return fs::is_regular_file(main, ec);
}

bool UserDataTable::HasSaveHistory() const {
  if (_encryptionFree) return false;
  std::error_code ec;
  if (HasFile() || fs::is_regular_file(BackupFilePath(), ec)) return true;
  const fs::path main = SaveFilePath();
  const std::string asidePrefix = main.filename().string() + ".corrupt-";
  for (fs::directory_iterator it(main.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(asidePrefix, 0) == 0) return true;
  return false;
}

std::string UserDataTable::SerializeTable() const {
  std::string out;
  _table.AppendJson(out);
  return out;
}

size_t UserDataTable::KeyCount() const { return _table.size(); }

bool UserDataTable::LoadFromString(const std::string& tableString) {
  nlohmann::ordered_json parsed;
  std::string error;
  if (!SaveText::Parse(tableString, _key, parsed, error)) {
    engine::Log::Error(kLoadFailure + error);
    return false;
  }
  _table.Assign(parsed);
  return true;
}

bool UserDataTable::Save() {
  if (_encryptionFree) return engine::Preferences::Save();
  return Slot().Save(_table);
}

bool UserDataTable::Flush() { return _encryptionFree || Slot().Flush(); }

bool UserDataTable::SaveNow() {
  if (_encryptionFree) return engine::Preferences::Save();
  return Save() && Flush();
}

engine::FileLock UserDataTable::LockFile() const { return engine::FileLock(SaveFilePath()); }

void UserDataTable::Load() {
  if (_encryptionFree) return;
  const fs::path main = SaveFilePath();
  const bool mainPresent = HasFile();
  // Loading may move a damaged file aside and put the backup in its place: a write like any other.
  const engine::FileLock lock = LockFile();
  engine::Paths::RemoveStaleTemporaries(main);
  _loadedSave = false;
  if (mainPresent) {
    std::string why;
    auto text = ReadFileText(main, &why);
    if (text && LoadFromString(*text)) {
      _loadedSave = true;
      return;
    }
    if (!text) engine::Log::Error(kLoadFailure + std::string("cannot read ") + main.string() + " : " + why);
  }

  // The main file is absent or unreadable: the backup, when it reads, is the last good save. A crash
  // between moving a damaged file away and restoring the backup leaves exactly an absent main file.
  std::error_code ec;
  const fs::path backup = BackupFilePath();
  std::optional<std::vector<uint8_t>> backupBytes;
  nlohmann::ordered_json parsed;
  bool backupGood = false;
  if (fs::is_regular_file(backup, ec)) {
    backupBytes = engine::Resources::ReadFile(backup);
    std::string error = "cannot read it";
    backupGood = backupBytes && SaveText::Parse(engine::text::DecodeText(*backupBytes), _key, parsed, error);
    if (!backupGood) engine::Log::Error("[UserDataTable]backup unreadable too - " + backup.string() + " : " + error);
  }

  bool mayReplaceMain = !mainPresent;
  if (mainPresent) {
    // With a good backup the damaged file is copied aside and stays in place until the backup replaces
    // it, so every crash point still has the backup; without one it is simply moved out of the way.
    // A file that cannot even be read for a copy is moved instead: the backup is still there to restore.
    fs::path aside = backupGood ? engine::Paths::CopyAside(main) : fs::path();
    if (aside.empty()) aside = engine::Paths::KeepAside(main);
    if (aside.empty()) {
      engine::Log::Error("[UserDataTable]cannot move the unreadable save aside - " + main.string());
    } else {
      engine::Log::Warning("[UserDataTable]unreadable save kept aside - " + aside.string());
      mayReplaceMain = true;
    }
  }
  if (!backupGood) return;
  _table.Assign(parsed);
  _loadedSave = true;
  // Put the good copy back in place, so the save still counts as present.
  if (mayReplaceMain) engine::Paths::WriteFileAtomically(main, backupBytes->data(), backupBytes->size());
  engine::Log::Warning("[UserDataTable]save restored from backup - " + backup.string());
}

std::optional<std::vector<uint8_t>> UserDataTable::GetSaveFileBytes() const {
  if (_encryptionFree || !HasFile()) return std::nullopt;
  auto text = ReadFileText(SaveFilePath());
  if (!text) return std::nullopt;
  return engine::text::Utf8ToUtf16LeBytes(*text, false);
}

bool UserDataTable::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  if (_encryptionFree) return false;
  return LoadFromString(EncryptHelper::ConvertByteArrayToString(bytes));
}

bool UserDataTable::HasKey(std::string_view key) const {
  if (_encryptionFree) return engine::Preferences::HasKey(std::string(key));
  return _table.Contains(key);
}

void UserDataTable::SetInt(std::string_view key, int value) {
  if (_encryptionFree) {
    engine::Preferences::SetInt(std::string(key), value);
    return;
  }
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  _table.SetText(key, std::string_view(digits, static_cast<size_t>(end - digits)));
}

int UserDataTable::GetInt(std::string_view key) const {
  if (_encryptionFree) return engine::Preferences::GetInt(std::string(key), 0);
  int value = 0;
  switch (_table.Int(key, value)) {
    case KeyValueList::IntRead::Read: return value;
    case KeyValueList::IntRead::Absent:
      engine::Log::Error("[UserDataTable]key not found - " + std::string(key));
      return 0;
    case KeyValueList::IntRead::NotAnInt: break;
  }
  engine::Log::Error("[UserDataTable]value is not an integer - " + std::string(key));
  return 0;
}

void UserDataTable::SetString(std::string_view key, std::string_view value) {
  if (_encryptionFree) {
    engine::Preferences::SetString(std::string(key), std::string(value));
    return;
  }
  _table.SetText(key, value);
}

std::optional<std::string> UserDataTable::GetString(std::string_view key) const {
  if (_encryptionFree) return engine::Preferences::GetString(std::string(key), "");
  const std::optional<std::string_view> text = _table.Text(key);
  if (!text) return std::nullopt;
  return std::string(*text);
}

void UserDataTable::DeleteKey(std::string_view key) {
  if (_encryptionFree) {
    engine::Preferences::DeleteKey(std::string(key));
    return;
  }
  _table.Remove(key);
}

void UserDataTable::DeleteAll() {
  if (_encryptionFree) {
    engine::Preferences::DeleteAll();
    return;
  }
  _table.Clear();
}
