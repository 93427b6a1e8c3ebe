// `skyrung-data save ...`: reads and edits a player's save through the game's own store and cipher, for
// support and tests. Reading never moves or repairs anything; a write goes through the store's own
// atomic save, which keeps the previous file as the backup.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data_tool.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "progress/user_data.h"
#include "progress/user_data_table.h"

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

// The save in the data folder, read as it is on disk.
UserDataTable OpenSave(const std::string& userID) {
  engine::LogCapture log;
  UserDataTable store(userID, false);
  const std::string path = store.SaveFilePath();
  std::error_code ec;
  if (!fs::exists(path, ec)) throw SaveFailure{"no save file " + path};
  if (!fs::is_regular_file(path, ec)) throw SaveFailure{"cannot read " + path + ": not a regular file"};
  auto bytes = store.GetSaveFileBytes();
  if (!bytes) throw SaveFailure{"cannot read " + path + ": " + std::generic_category().message(errno)};
  if (!store.LoadFromBytes(*bytes))
    throw SaveFailure{path + " does not decipher or parse with the key of user " + userID + ": " + LastError(log)};
  return store;
}

void Write(UserDataTable& store) {
  engine::LogCapture log;
  if (!store.SaveNow()) throw SaveFailure{"cannot write " + store.SaveFilePath() + ": " + LastError(log)};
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
    if (!dataDir.empty()) {
      std::error_code ec;
      if (!fs::is_directory(dataDir, ec)) throw SaveFailure{"no data folder " + dataDir};
      engine::Paths::SetPersistentDataPath(dataDir);
    } else if (const char* env = std::getenv("SKYRUNG_DATA_DIR"); env && *env) {
      std::error_code ec;
      if (!fs::is_directory(env, ec)) throw SaveFailure{"no data folder " + std::string(env) + " ($SKYRUNG_DATA_DIR)"};
    }
    if (command != "list" && !IsPlainKey(args[1])) throw SaveFailure{"a key is printable ASCII without spaces, not '" + args[1] + "'"};

    if (command == "set") {
      // A new player's save may be created by a write; an unreadable one is never replaced.
      UserDataTable store(userID, false);
      std::error_code ec;
      if (fs::exists(store.SaveFilePath(), ec)) store = OpenSave(userID);
      store.SetString(args[1], args[2]);
      Write(store);
      return 0;
    }
    UserDataTable store = OpenSave(userID);
    if (command == "list") {
      std::string plain = store.SerializeTable();
      std::printf("%s\n", plain.c_str());
      return 0;
    }
    if (!store.HasKey(args[1])) throw SaveFailure{"no key " + args[1] + " in " + store.SaveFilePath()};
    if (command == "get") {
      std::printf("%s\n", store.GetString(args[1]).value_or("").c_str());
      return 0;
    }
    store.DeleteKey(args[1]);
    Write(store);
    return 0;
  } catch (const SaveFailure& f) {
    return DataToolFail(f.reason);
  } catch (const std::exception& e) {
    return DataToolFail(e.what());
  }
}
