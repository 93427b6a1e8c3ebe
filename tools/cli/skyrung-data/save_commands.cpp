// `skyrung-data save ...`: reads and edits a player's save through the game's own store and cipher, for
// support and tests. It reads what the game would load (the main file, else its backup) and never moves or
// repairs anything; a write goes through the store's own atomic save, which keeps the previous file as
// the backup, and holds the save's lock from the read to the write, so a game or a second tool writing at
// the same time cannot undo it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data_tool.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/save/user_data.h"
#include "data/save/user_data_table.h"

namespace fs = std::filesystem;

namespace {

struct SaveFailure {
  std::string reason;
};

bool IsPlainKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

// The store's own last error line, to name the real reason in the tool's one line.
std::string LastError(const engine::LogCapture& log) {
  for (auto it = log.lines().rbegin(); it != log.lines().rend(); ++it)
    if (it->level == engine::LogLevel::Error) return it->message;
  return "unknown reason";
}

// One of the save's files read into `store`; the reason it does not read otherwise.
std::optional<std::string> LoadFile(UserDataTable& store, const std::string& file, const std::string& userID) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return "no such file";
  std::string why;
  const std::optional<std::vector<uint8_t>> bytes = engine::Resources::ReadFile(file, &why);
  if (!bytes) return why;
  engine::LogCapture log;
  if (!store.LoadFromString(engine::text::DecodeText(*bytes)))
    return "does not decipher or parse with the key of user " + userID + ": " + LastError(log);
  return std::nullopt;
}

enum class Use { Read, Change, Create };

// What the game would load: the main file, or, when it is missing (or, for reading, unreadable), its
// backup, which standard error names. A change never replaces a main file it cannot read; `Create` starts
// an empty save where there is neither file.
UserDataTable OpenSave(const std::string& userID, Use use) {
  UserDataTable store(userID, false);
  const std::string main = store.SaveFilePath();
  const std::optional<std::string> mainProblem = LoadFile(store, main, userID);
  if (!mainProblem) return store;
  const bool mainMissing = *mainProblem == "no such file";
  if (use != Use::Read && !mainMissing) throw SaveFailure{"cannot read " + main + ": " + *mainProblem};
  const std::string backup = store.BackupFilePath();
  const std::optional<std::string> backupProblem = LoadFile(store, backup, userID);
  if (!backupProblem) {
    const std::string why = mainMissing ? "is missing" : "cannot be read (" + *mainProblem + ")";
    std::fprintf(stderr, "skyrung-data: %s %s; read its backup %s\n", main.c_str(), why.c_str(), backup.c_str());
    return store;
  }
  const bool backupMissing = *backupProblem == "no such file";
  if (mainMissing && backupMissing && use == Use::Create) return UserDataTable(userID, false);
  if (mainMissing && backupMissing) throw SaveFailure{"no save file " + main};
  if (mainMissing) throw SaveFailure{"no save file " + main + ", and its backup " + backup + " cannot be read: " + *backupProblem};
  throw SaveFailure{"cannot read " + main + ": " + *mainProblem + "; nor its backup: " + *backupProblem};
}

// A failed write names the system's reason, which the store's last error line ends with.
void Write(UserDataTable& store) {
  engine::LogCapture log;
  if (store.SaveNow()) return;
  std::string reason = LastError(log);
  if (size_t colon = reason.rfind(" : "); colon != std::string::npos) reason.erase(0, colon + 3);
  throw SaveFailure{"cannot write " + store.SaveFilePath() + ": " + reason};
}

}  // namespace

int RunSaveCommand(std::vector<std::string> args) {
  std::string userID = UserData::DefaultUserID;
  std::string dataDir;
  for (size_t i = 0; i < args.size();) {
    if ((args[i] == "--data-dir" || args[i] == "--user") && i + 1 < args.size()) {
      (args[i] == "--data-dir" ? dataDir : userID) = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      ++i;
    }
  }
  // The store logs its own failures; the tool says them once, in its one line.
  engine::Log::SetConsoleEnabled(false);
  const std::string command = args.empty() ? "" : args[0];
  const bool known = (command == "list" && args.size() == 1) || (command == "get" && args.size() == 2) ||
                     (command == "set" && args.size() == 3) || (command == "delete" && args.size() == 2);
  if (!known) return kDataToolUsage;
  try {
    if (std::string problem = UserDataTable::UserIDProblem(userID); !problem.empty())
      throw SaveFailure{"not a user ID (" + problem + "): '" + userID + "'"};
    if (!dataDir.empty()) {
      std::error_code ec;
      if (!fs::is_directory(dataDir, ec)) throw SaveFailure{"no data folder " + dataDir};
      engine::Paths::SetPersistentDataPath(dataDir);
    } else if (const char* env = std::getenv("SKYRUNG_DATA_DIR"); env && *env) {
      std::error_code ec;
      if (!fs::is_directory(env, ec)) throw SaveFailure{"no data folder " + std::string(env) + " ($SKYRUNG_DATA_DIR)"};
    }
    if (command != "list" && !IsPlainKey(args[1])) throw SaveFailure{"a key is printable ASCII without spaces, not '" + args[1] + "'"};
    if (command == "set" && !engine::text::IsValidUtf8(args[2])) throw SaveFailure{"the value is not UTF-8 text"};

    if (command == "set" || command == "delete") {
      const engine::FileLock lock = UserDataTable(userID, false).LockFile();
      UserDataTable store = OpenSave(userID, command == "set" ? Use::Create : Use::Change);
      if (command == "set") {
        store.SetString(args[1], args[2]);
      } else {
        if (!store.HasKey(args[1])) throw SaveFailure{"no key " + args[1] + " in " + store.SaveFilePath()};
        store.DeleteKey(args[1]);
      }
      Write(store);
      return 0;
    }
    UserDataTable store = OpenSave(userID, Use::Read);
    if (command == "list") {
      std::string plain = store.SerializeTable();
      std::printf("%s\n", plain.c_str());
      return 0;
    }
    if (!store.HasKey(args[1])) throw SaveFailure{"no key " + args[1] + " in " + store.SaveFilePath()};
    std::printf("%s\n", store.GetString(args[1]).value_or("").c_str());
    return 0;
  } catch (const SaveFailure& f) {
    return DataToolFail(f.reason);
  } catch (const std::exception& e) {
    return DataToolFail(e.what());
  }
}
