#pragma once
// The player's key/value store. On phones it is one enciphered file per user ("UserData_{0}.txt" in the
// persistent data folder); elsewhere the keys live in the engine's stored preferences.
//
// Saving never loses progress: the file is replaced atomically, the previous good file is kept as a
// backup that Load falls back to, and a file that cannot be read is moved aside rather than overwritten.
// That disk work, and the cipher, run on the engine's background writer (WriteQueue); every read of the
// files waits for the writes of the file still queued. The caller's part of a save, like setting a key,
// allocates nothing once the store has been saved at its size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/file_lock.h"
#include "data/save/key_value_list.h"

class SaveSlot;

class UserDataTable {
 public:
  // The file's place is found once, and again only when the game moves its data folder.
  UserDataTable(std::string userID, bool encryptionFree);

  // Why `userID` cannot name a save file (it could reach outside the data folder, or is no file name); empty
  // when it can.
  static std::string UserIDProblem(std::string_view userID);
  static constexpr size_t kMaxUserIDBytes = 200;

  std::string UserDataFileName() const;
  std::string SaveFilePath() const;
  std::string BackupFilePath() const;
  bool HasFile() const;
  // The file, its backup or a damaged copy kept aside exists: this player has saved before.
  bool HasSaveHistory() const;
  bool EncryptionFree() const { return _encryptionFree; }
  // The last Load took a save, from the main file or from its backup.
  bool LoadedSave() const { return _loadedSave; }

  // Snapshots the store and leaves the disk work to the background writer, so a save never stalls a frame.
  // False only when the write ran at once and failed; Flush() waits for it and returns its own result, and
  // SaveNow() is the two together.
  bool Save();
  bool Flush();
  bool SaveNow();
  void Load();
  // Held for a whole read-modify-write of the file (Load, change, SaveNow), so a writer in another process
  // cannot slip in between; saves and loads take it on their own too.
  engine::FileLock LockFile() const;
  // Returns false (and logs) when the text cannot be deciphered or parsed; the store is then unchanged.
  bool LoadFromString(const std::string& tableString);
  std::optional<std::vector<uint8_t>> GetSaveFileBytes() const;
  bool LoadFromBytes(const std::vector<uint8_t>& bytes);

  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  // 0 (and an error in the log) for an absent key or a value that is not an integer.
  int GetInt(std::string_view key) const;
  void SetString(std::string_view key, std::string_view value);
  // Nothing when the key is absent or its value is not text.
  std::optional<std::string> GetString(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Makes room again for the few keys a run may add (loading does it too), so none of them allocates.
  void KeepRoom() { _table.KeepRoom(); }

  // The plain JSON text the file holds, in the save layout's exact form.
  std::string SerializeTable() const;
  size_t KeyCount() const;

 private:
  // The file's way to the disk, for the data folder of now.
  SaveSlot& Slot() const;

  bool _encryptionFree;
  std::string _userID;
  std::string _key;
  mutable std::shared_ptr<SaveSlot> _slot;
  mutable uint64_t _slotFolder = 0;
  bool _loadedSave = false;
  KeyValueList _table;
};
