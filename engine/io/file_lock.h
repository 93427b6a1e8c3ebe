#pragma once
// An advisory lock between processes on one file, taken for the whole of a read-modify-write of it. The
// lock lives on a file of its own beside it (name + ".lock"), since the file itself is replaced by rename.
//
// Within one process a file's writes already run one at a time (the write queue), so holds of the same
// file in one process nest: a writer may take the lock while its caller holds it for the whole update.
// Where the system has no flock, the lock is only that nesting.
#include <filesystem>

namespace engine {

class FileLock {
 public:
  // Waits until the lock of `file` is held. A lock file that cannot be made leaves the lock not held, with
  // the reason in the log; the caller goes on, as before there were locks.
  explicit FileLock(const std::filesystem::path& file);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  bool held() const { return _held; }

  static std::filesystem::path LockFileOf(const std::filesystem::path& file);

 private:
  std::filesystem::path _file;
  bool _held = false;
};

}  // namespace engine
