/*
 * Keeps one user's key/value data in an ordered JSON table and stores it as an encrypted text file
 * with a backup beside it; in encryption-free mode values and saves go to the engine's preferences
 * instead. Save serialises and encrypts at once and queues only the disk work, and HasFile waits
 * for that queue, so a read that starts with it finds finished files. Load tries the main file and
 * then the backup, and puts an unreadable main file aside before the backup may replace it.
 */
#include "progress/user_data_table.h"

#include <charconv>
#include <system_error>

#include "datatable/lenient_json.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "progress/compact_json.h"
#include "progress/encrypt_helper.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kLoadFailure = "[UserDataTable::LoadFromString]Execption - ";

// Reads a save file's text; nothing when unreadable.
std::optional<std::string> ReadFileText(const fs::path& file) {
  auto bytes = engine::Resources::ReadFile(file);
  if (!bytes) return std::nullopt;
  return engine::text::DecodeText(*bytes);
}

// Decrypts and parses into a local value and fills `out` only on success. Exceptions from either
// step end here as text in `error`, so callers need no handler of their own.
bool TryParse(const std::string& tableString, const std::string& key, nlohmann::ordered_json& out, std::string& error) {
  try {
    nlohmann::ordered_json parsed = Oakhollow::LenientJson::ParseOrdered(EncryptHelper::DesDecrypt(tableString, key));
    // Valid JSON of another kind, such as an array, is refused, because the table is looked up by
    // key.
    if (!parsed.is_object()) {
      error = "the save text is not a key/value object";
      return false;
    }
    out = std::move(parsed);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

// A save's disk work, with copies of all it needs: the writer thread runs it and touches no store.
struct SaveWrite {
  fs::path main;
  fs::path backup;
  std::string key;
  std::vector<uint8_t> bytes;

  bool operator()() const {
    std::error_code ec;
    if (fs::is_regular_file(main, ec)) {
      // Only a file that reads back under our key becomes the backup; anything else is kept aside untouched.
      auto old = engine::Resources::ReadFile(main);
      nlohmann::ordered_json probe;
      std::string error;
      if (old && TryParse(engine::text::DecodeText(*old), key, probe, error)) {
        // The old save is copied to the backup before the new bytes replace it, so a failed write
        // below still leaves a readable one.
        engine::Paths::WriteFileAtomically(backup, old->data(), old->size());
      } else if (engine::Paths::KeepAside(main).empty()) {
        engine::Log::Error("[UserDataTable]cannot move the unreadable save aside, not overwriting it - " + main.string());
        return false;
      }
    }
    if (!engine::Paths::WriteFileAtomically(main, bytes.data(), bytes.size())) {
      engine::Log::Error("[UserDataTable]save failed - " + main.string());
      return false;
    }
    return true;
  }
};

}  // namespace

UserDataTable::UserDataTable(std::string userID, bool encryptionFree)
    : _encryptionFree(encryptionFree), _userID(std::move(userID)) {}

std::string UserDataTable::UserDataFileName() const { return "UserData_" + _userID + ".txt"; }

std::string UserDataTable::SaveFilePath() const {
  return engine::Paths::PersistentDataPath().string() + "/" + UserDataFileName();
}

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
  // HasFile goes first so that queued writes are finished before the backup and the folder are
  // looked at.
  if (HasFile() || fs::is_regular_file(BackupFilePath(), ec)) return true;
  const fs::path main = SaveFilePath();
  const std::string asidePrefix = main.filename().string() + ".corrupt-";
  // Looks for names that begin with the save's own name plus ".corrupt-". Errors go into `ec`, so
  // a folder that cannot be listed ends the loop and counts as no history.
  for (fs::directory_iterator it(main.parent_path(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(asidePrefix, 0) == 0) return true;
  return false;
}

// Derived from the user id, so a save has to be opened with the id it was written under.
std::string UserDataTable::Key() const { return EncryptHelper::GenerateDesKeyByString(_userID); }

std::string UserDataTable::SerializeTable() const { return ToCompactJson(_table); }

size_t UserDataTable::KeyCount() const { return _table.size(); }

bool UserDataTable::LoadFromString(const std::string& tableString) {
  nlohmann::ordered_json parsed;
  std::string error;
  if (!TryParse(tableString, Key(), parsed, error)) {
    engine::Log::Error(kLoadFailure + error);
    return false;
  }
  // The table is replaced whole, not merged, and a failed parse leaves it as it was.
  _table = std::move(parsed);
  return true;
}

bool UserDataTable::Save() {
  if (_encryptionFree) return engine::Preferences::Save();
  // The job owns its paths, key and bytes, so changes made to the table after this call do not
  // reach a write already queued.
  SaveWrite write{SaveFilePath(), {}, Key(), {}};
  write.backup = write.main.string() + ".bak";
  write.bytes = engine::text::Utf8ToUtf16LeBytes(EncryptHelper::DesEncrypt(SerializeTable(), write.key), true);
  // A separate copy of the path, as `write` is moved away in the same call that passes it.
  const fs::path main = write.main;
  // Read before queueing: the result tells how earlier writing of this file went, not how this
  // save will go. SaveNow is the call that waits for the outcome.
  const bool lastWritten = engine::WriteQueue::LastSucceeded(main);
  engine::WriteQueue::Queue(main, std::move(write));
  return lastWritten;
}

bool UserDataTable::SaveNow() {
  if (_encryptionFree) return engine::Preferences::Save();
  // The result is dropped because it speaks of an earlier write; Finish reports on this one.
  Save();
  return engine::WriteQueue::Finish(SaveFilePath());
}

void UserDataTable::Load() {
  if (_encryptionFree) return;
  const fs::path main = SaveFilePath();
  // This also waits for queued writes, which may touch the backup, so both files are settled
  // before they are read.
  const bool mainPresent = HasFile();
  if (mainPresent) {
    auto text = ReadFileText(main);
    if (text && LoadFromString(*text)) return;
    // LoadFromString logs its own failures, so only a file that could not be read is reported
    // here.
    if (!text) engine::Log::Error(kLoadFailure + std::string("cannot read ") + main.string());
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
    // Set beforehand because TryParse does not run, and so gives no reason, when the bytes cannot
    // be read.
    std::string error = "cannot read it";
    backupGood = backupBytes && TryParse(engine::text::DecodeText(*backupBytes), Key(), parsed, error);
    if (!backupGood) engine::Log::Error("[UserDataTable]backup unreadable too - " + backup.string() + " : " + error);
  }

  // The main file may be written when it is absent or once its damaged content has been put aside.
  // If that fails, the backup is still loaded into memory, but the file on disk is left alone.
  bool mayReplaceMain = !mainPresent;
  if (mainPresent) {
    // With a good backup the damaged file is copied aside and stays in place until the backup replaces
    // it, so every crash point still has the backup; without one it is simply moved out of the way.
    fs::path aside = backupGood ? engine::Paths::CopyAside(main) : engine::Paths::KeepAside(main);
    if (aside.empty()) {
      engine::Log::Error("[UserDataTable]cannot move the unreadable save aside - " + main.string());
    } else {
      engine::Log::Warning("[UserDataTable]unreadable save kept aside - " + aside.string());
      mayReplaceMain = true;
    }
  }
  // With neither file readable the table keeps what it held before the call; it is not cleared.
  if (!backupGood) return;
  _table = std::move(parsed);
  // Put the good copy back in place, so the save still counts as present.
  if (mayReplaceMain) engine::Paths::WriteFileAtomically(main, backupBytes->data(), backupBytes->size());
  engine::Log::Warning("[UserDataTable]save restored from backup - " + backup.string());
}

// The text is re-encoded but not decrypted, so the bytes still need this user's key. LoadFromBytes
// is the way back in.
std::optional<std::vector<uint8_t>> UserDataTable::GetSaveFileBytes() const {
  if (_encryptionFree || !HasFile()) return std::nullopt;
  auto text = ReadFileText(SaveFilePath());
  if (!text) return std::nullopt;
  return engine::text::Utf8ToUtf16LeBytes(*text, false);
}

bool UserDataTable::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  if (_encryptionFree) return false;
  // Changes only the table in memory; the file follows at the next Save.
  return LoadFromString(EncryptHelper::ConvertByteArrayToString(bytes));
}

bool UserDataTable::HasKey(const std::string& key) const {
  if (_encryptionFree) return engine::Preferences::HasKey(key);
  return _table.contains(key);
}

void UserDataTable::SetInt(const std::string& key, int value) {
  if (_encryptionFree) {
    engine::Preferences::SetInt(key, value);
    return;
  }
  // Integers are stored as text, 7 as "7", so GetString can read them too. GetInt accepts both
  // this form and a plain JSON number.
  _table[key] = std::to_string(value);
}

int UserDataTable::GetInt(const std::string& key) const {
  if (_encryptionFree) return engine::Preferences::GetInt(key, 0);
  auto it = _table.find(key);
  if (it == _table.end()) {
    engine::Log::Error("[UserDataTable]key not found - " + key);
    // A missing key reads as 0, just like a stored 0; HasKey tells them apart.
    return 0;
  }
  if (it->is_number_integer()) return it->get<int>();
  if (it->is_string()) {
    const std::string& text = it->get_ref<const std::string&>();
    int value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one integer that fits: "12a" stops before the "a", "99999999999" is
    // out of range and "" holds no digits, so all three end in the error below.
    if (r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty()) return value;
  }
  engine::Log::Error("[UserDataTable]value is not an integer - " + key);
  return 0;
}

void UserDataTable::SetString(const std::string& key, const std::string& value) {
  if (_encryptionFree) {
    engine::Preferences::SetString(key, value);
    return;
  }
  _table[key] = value;
}

std::optional<std::string> UserDataTable::GetString(const std::string& key) const {
  // An absent key gives the empty default here, whereas the table below answers with nothing.
  if (_encryptionFree) return engine::Preferences::GetString(key, "");
  auto it = _table.find(key);
  if (it == _table.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

void UserDataTable::DeleteKey(const std::string& key) {
  if (_encryptionFree) {
    engine::Preferences::DeleteKey(key);
    return;
  }
  _table.erase(key);
}

void UserDataTable::DeleteAll() {
  if (_encryptionFree) {
    engine::Preferences::DeleteAll();
    return;
  }
  // An empty object and not null, since TryParse would refuse a saved null when loading. The files
  // stay as they are until the next Save.
  _table = nlohmann::ordered_json::object();
}
