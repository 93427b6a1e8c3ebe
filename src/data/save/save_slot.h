#pragma once
// One save file's way to the disk. A save puts the store's newest JSON text here on its own thread, in
// room kept from the saves before, and queues the file's job; the writer takes the text as that job
// starts and does the cipher, the backup and the write itself. So the caller's part of a save allocates
// nothing once the room has grown to the save's size.
//
// There is one slot per file, shared by every store of that file. A slot outlives its stores until its
// writes are done, so a job queued by a store that has gone still finds its text; after that the next
// slot asked for frees it, so a process that moves between data folders keeps only the slots in use.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

class KeyValueList;

class SaveSlot {
 public:
  // The slot of `main`, made on first use; `key` enciphers it.
  static std::shared_ptr<SaveSlot> For(const std::filesystem::path& main, std::string_view key);
  SaveSlot(std::filesystem::path main, std::string key);
  SaveSlot(const SaveSlot&) = delete;
  SaveSlot& operator=(const SaveSlot&) = delete;

  const std::filesystem::path& main() const { return _main; }
  const std::filesystem::path& backup() const { return _backup; }

  // Snapshots `list` and queues the write. False only when the write ran at once and failed; Flush tells
  // a queued write's result.
  bool Save(const KeyValueList& list);
  // Waits for the file's writes; false when the newest failed.
  bool Flush();

 private:
  // On the writer.
  void Take();
  bool Write();

  const std::filesystem::path _main;
  const std::filesystem::path _backup;
  const std::string _key;
  std::mutex _mutex;
  // The newest snapshot not yet taken, and whether there is one.
  std::string _pending;
  bool _fresh = false;
  // The writer's own: the snapshot its running job writes.
  std::string _writing;
  bool _taken = false;
};
