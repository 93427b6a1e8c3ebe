#include "engine/io/file_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#if __has_include(<sys/file.h>)
#include <sys/file.h>
#define ENGINE_HAVE_FLOCK 1
#endif

#include "engine/io/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct Held {
  int fd = -1;
  int count = 0;
};
struct Locks {
  std::mutex mutex;
  std::map<fs::path, Held> files;
  // A forked child's registry keeps its parent's in reach, so leak checks do not report it.
  Locks* parent = nullptr;
};
Locks*& LocksPointer() {
  static Locks* locks = new Locks;
  return locks;
}

// A forked child holds none of its parent's locks, and may have copied the mutex held: it starts over.
void ForgetLocksInChild() {
  auto* fresh = new Locks;
  fresh->parent = LocksPointer();
  LocksPointer() = fresh;
}

// Never destroyed: a save finished by a static destructor may still take a lock.
Locks& AllLocks() {
  static const bool registered = (pthread_atfork(nullptr, nullptr, ForgetLocksInChild), true);
  (void)registered;
  return *LocksPointer();
}

// With the registry's mutex held: waits for the lock between processes; -1 and a logged reason on failure.
int LockAcrossProcesses(const fs::path& lockFile) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("[FileLock] cannot open " + lockFile.string() + " : " + std::strerror(errno));
    return -1;
  }
#ifdef ENGINE_HAVE_FLOCK
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    Log::Error("[FileLock] cannot lock " + lockFile.string() + " : " + std::strerror(errno));
    ::close(fd);
    return -1;
  }
#endif
  return fd;
}

}  // namespace

fs::path FileLock::LockFileOf(const fs::path& file) {
  fs::path lock = file;
  lock += ".lock";
  return lock;
}

FileLock::FileLock(const fs::path& file) : _file(file) {
  Locks& locks = AllLocks();
  std::lock_guard guard(locks.mutex);
  Held& held = locks.files[_file];
  if (held.count == 0) {
    held.fd = LockAcrossProcesses(LockFileOf(_file));
    if (held.fd < 0) {
      locks.files.erase(_file);
      return;
    }
  }
  ++held.count;
  _held = true;
}

FileLock::FileLock(FileLock&& other) noexcept : _file(std::move(other._file)), _held(std::exchange(other._held, false)) {}

FileLock::~FileLock() {
  if (!_held) return;
  Locks& locks = AllLocks();
  std::lock_guard guard(locks.mutex);
  auto it = locks.files.find(_file);
  if (it == locks.files.end() || --it->second.count > 0) return;
  // Closing the descriptor lets the lock go.
  ::close(it->second.fd);
  locks.files.erase(it);
}

}  // namespace engine
