#include "engine/io/paths.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/io/log.h"
#include "engine/io/resources.h"
#include "engine/io/storage_sync.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

#ifdef __EMSCRIPTEN__
constexpr bool kWriterThread = false;
constexpr const char* kWebResourceRoot = "/resources";
#else
constexpr bool kWriterThread = true;
#endif

fs::path& DataOverride() {
  static fs::path p;
  return p;
}
fs::path& ResourceOverride() {
  static fs::path p;
  return p;
}

std::string& Name() {
  static std::string name = "app";
  return name;
}

std::atomic<uint64_t> g_dataFolderChanges{0};

// "$<NAME>_<suffix>", or nullptr when it is unset or empty; `name` is told the variable's name.
const char* Variable(const char* suffix, std::string* name = nullptr) {
  std::string variable;
  for (char c : Name()) {
    const auto u = static_cast<unsigned char>(c);
    variable += std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
  }
  variable += suffix;
  const char* value = std::getenv(variable.c_str());
  if (!value || !*value) return nullptr;
  if (name) *name = variable;
  return value;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// Whether `path` lies inside `folder`, both taken as the file system resolves them.
bool IsInside(const fs::path& path, const fs::path& folder) {
  std::error_code ec;
  const fs::path p = fs::weakly_canonical(path, ec);
  if (ec || p.empty()) return false;
  const fs::path f = fs::weakly_canonical(folder, ec);
  if (ec || f.empty()) return false;
  const fs::path relative = p.lexically_relative(f);
  return !relative.empty() && *relative.begin() != "..";
}

// Where an install puts the resources, relative to its bin/ folder.
fs::path InstalledResources(const fs::path& executableDir) {
  return executableDir.parent_path() / "share" / Name() / "resources";
}

}  // namespace

void Paths::SetApplicationName(std::string name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    Log::Warning("[Paths] not a folder name, keeping \"" + Name() + "\" : " + name);
    return;
  }
  Name() = std::move(name);
  ++g_dataFolderChanges;
}

const std::string& Paths::applicationName() { return Name(); }

namespace {

// The data folder as set, not yet made; `variable` is its environment variable when that names it.
fs::path ConfiguredDataPath(std::string* variable = nullptr) {
  fs::path p = DataOverride();
  if (p.empty()) {
    if (const char* env = Variable("_DATA_DIR", variable)) {
      p = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      p = fs::path(xdg) / Name();
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      p = fs::path(home) / ".local" / "share" / Name();
    } else {
      p = fs::temp_directory_path() / Name();
    }
  }
  return p;
}

}  // namespace

fs::path Paths::PersistentDataPath() {
  fs::path p = ConfiguredDataPath();
  std::error_code ec;
  fs::create_directories(p, ec);
  return p;
}

std::string Paths::DataFolderProblem() {
  std::string variable;
  const fs::path p = ConfiguredDataPath(&variable);
  const std::string named = variable.empty() ? p.string() : p.string() + " ($" + variable + ")";
  std::error_code ec;
  const fs::file_status status = fs::status(p, ec);
  if (fs::exists(status)) return fs::is_directory(status) ? std::string() : "the data folder " + named + " is not a folder";
  fs::create_directories(p, ec);
  return ec ? "cannot make the data folder " + named + ": " + ec.message() : std::string();
}

void Paths::SetPersistentDataPath(fs::path path) {
  DataOverride() = std::move(path);
  ++g_dataFolderChanges;
}

uint64_t Paths::DataFolderChanges() { return g_dataFolderChanges.load(); }

fs::path Paths::ResourceRootBeside(const fs::path& executableDir) {
  if (executableDir.empty()) return {};
  std::error_code ec;
  fs::path beside = executableDir / "resources";
  if (fs::is_directory(beside, ec)) return beside;
  fs::path installed = InstalledResources(executableDir);
  if (fs::is_directory(installed, ec)) return installed;
  return {};
}

namespace {

fs::path FindResourceRoot() {
  if (const char* env = Variable("_RESOURCES")) return env;
#ifdef __EMSCRIPTEN__
  // The page's resources are packed into its file system at a fixed place; there is no executable's path.
  if (std::error_code ec; fs::is_directory(kWebResourceRoot, ec)) return kWebResourceRoot;
#endif
  const fs::path exeDir = ExecutableDir();
  if (fs::path found = Paths::ResourceRootBeside(exeDir); !found.empty()) return found;
  if (IsInside(exeDir, ENGINE_BUILD_DIR)) return ENGINE_RESOURCE_DIR;
  // Every read then fails with its own message; this one says why, once.
  static std::atomic<bool> reported{false};
  const fs::path installed = InstalledResources(exeDir);
  if (!reported.exchange(true)) Log::Error("[Paths] no resource folder - " + installed.string());
  return installed;
}

}  // namespace

const fs::path& Paths::ResourceRoot() {
  if (!ResourceOverride().empty()) return ResourceOverride();
  // Looked up once per application name: every load asks, often in play, and the answer never moves.
  struct Found {
    std::mutex mutex;
    std::string name;
    fs::path root;
  };
  static Found& found = *new Found;
  std::lock_guard lock(found.mutex);
  if (found.root.empty() || found.name != Name()) {
    found.root = FindResourceRoot();
    found.name = Name();
  }
  return found.root;
}

void Paths::SetResourceRoot(fs::path path) { ResourceOverride() = std::move(path); }

namespace {

// Temporaries are "<name>.tmp-<pid>-<n>": unique, so two writers never share one, and naming the process,
// so one left by a writer that died can be told from one being written.
constexpr const char* kTempInfix = ".tmp-";

// Creates a temporary beside `target` that did not exist: a name planted in the folder (a symlink, a file)
// is never followed nor truncated. -1 with errno set on failure.
int CreateTemporary(const fs::path& target, fs::path& temp) {
  static std::atomic<uint64_t> counter{0};
  const std::string prefix = target.string() + kTempInfix + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = prefix + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

bool Paths::WriteFileAtomically(const fs::path& target, const void* data, size_t size) {
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  fs::path temp;
  // Callers name the reason from errno, so it is kept across the clean-up below.
  auto fail = [&](const std::string& what, int err) {
    fs::remove(temp, ec);
    Log::Error("[Paths] " + what + " : " + std::strerror(err));
    errno = err;
    return false;
  };
  int fd = CreateTemporary(target, temp);
  if (fd < 0) {
    int err = errno;
    Log::Error("[Paths] cannot write " + temp.string() + " : " + std::strerror(err));
    errno = err;
    return false;
  }
  const auto* bytes = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    ssize_t n = ::write(fd, bytes + written, size - written);
    if (n <= 0) {
      int err = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return fail("write failed for " + temp.string(), err);
    }
    written += static_cast<size_t>(n);
  }
  bool synced = ::fsync(fd) == 0;
  int err = errno;
  // A late write error may only show when the file is closed.
  if (::close(fd) != 0 && synced) {
    synced = false;
    err = errno;
  }
  if (!synced) return fail("cannot replace " + target.string(), err);
  if (std::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace " + target.string(), errno);
  // The rename itself must reach the disk too, or a power cut could bring back the old file.
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  StorageSync::Request();
  return true;
}

void Paths::RemoveStaleTemporaries(const fs::path& target) {
  // The target's own and those of the files named after it (its backup, the copies kept aside).
  const std::string name = target.filename().string();
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() <= name.size() || entry.compare(0, name.size(), name) != 0) continue;
    // The single temporary name of earlier versions is always stale.
    if (entry.size() >= 4 && entry.compare(entry.size() - 4, 4, ".tmp") == 0) {
      stale.push_back(it->path());
      continue;
    }
    const size_t infix = entry.rfind(kTempInfix);
    if (infix == std::string::npos || infix < name.size()) continue;
    const char* last = entry.data() + entry.size();
    long pid = 0;
    uint64_t n = 0;
    auto r = std::from_chars(entry.data() + infix + std::strlen(kTempInfix), last, pid);
    if (r.ec != std::errc() || r.ptr == last || *r.ptr != '-' || pid <= 0) continue;
    auto rn = std::from_chars(r.ptr + 1, last, n);
    if (rn.ec != std::errc() || rn.ptr != last) continue;
    // Only a writer that is gone leaves its temporary for good; living ones end theirs themselves.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) stale.push_back(it->path());
  }
  for (const fs::path& file : stale) fs::remove(file, ec);
}

namespace {

// The numbers of the copies of `file` kept aside so far, oldest (lowest) first.
std::vector<unsigned long> KeptAsideNumbers(const fs::path& file) {
  std::vector<unsigned long> numbers;
  const std::string prefix = file.filename().string() + ".corrupt-";
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    unsigned long n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    auto r = std::from_chars(first, last, n);
    if (r.ec == std::errc() && r.ptr == last) numbers.push_back(n);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

fs::path AsideName(const fs::path& file, unsigned long n) {
  fs::path aside = file;
  aside += ".corrupt-" + std::to_string(n);
  return aside;
}

// Past the limit the oldest copies go: a failed removal is no reason to refuse the new one.
void PruneKeptAside(const fs::path& file) {
  std::vector<unsigned long> numbers = KeptAsideNumbers(file);
  std::error_code ec;
  for (size_t i = 0; i + Paths::kKeptAsideLimit < numbers.size(); ++i) fs::remove(AsideName(file, numbers[i]), ec);
}

fs::path NextAsideName(const fs::path& file) {
  std::vector<unsigned long> numbers = KeptAsideNumbers(file);
  if (numbers.empty()) return AsideName(file, 1);
  if (numbers.back() < std::numeric_limits<unsigned long>::max()) return AsideName(file, numbers.back() + 1);
  // The count has run out (a planted name can do it): the copies are numbered again from the lowest in
  // their order, so the next one is still the highest and no copy is written over. Each goes to a number
  // at or below its own that the ones before it have left.
  const unsigned long base = std::min(numbers.front(), 1ul);
  std::error_code ec;
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] != base + i) fs::rename(AsideName(file, numbers[i]), AsideName(file, base + i), ec);
  return AsideName(file, base + numbers.size());
}

}  // namespace

fs::path Paths::KeepAside(const fs::path& file) {
  std::error_code ec;
  fs::path aside = NextAsideName(file);
  fs::rename(file, aside, ec);
  if (ec) return {};
  PruneKeptAside(file);
  return aside;
}

fs::path Paths::CopyAside(const fs::path& file) {
  const std::optional<std::vector<uint8_t>> bytes = Resources::ReadFile(file);
  if (!bytes) return {};
  fs::path aside = NextAsideName(file);
  if (!WriteFileAtomically(aside, bytes->data(), bytes->size())) return {};
  PruneKeptAside(file);
  return aside;
}

namespace {

struct WriteQueueState {
  // The files queued and not forgotten; the rest of the state names them by their place here, so
  // queueing a known file copies no path. A deque, so the writer may read a file's path while another
  // one is added; a forgotten file's place is used again.
  struct File {
    fs::path path;
    // Its last job failed.
    bool failed = false;
    bool forgotten = false;
  };
  struct Entry {
    size_t file;
    WriteQueue::Job job;
    WriteQueue::Take take;
  };
  WriteQueueState() { entries.reserve(16); }
  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable finished;
  std::deque<File> files;
  std::vector<Entry> entries;
  std::optional<size_t> running;
  WriteQueue::TestHooks hooks;
  std::thread writer;
  bool stopping = false;
  // The writer was joined at exit: jobs run on the caller's thread from then on.
  bool stopped = false;
  // A forked child's queue keeps its parent's in reach, so leak checks do not report it.
  WriteQueueState* parent = nullptr;
};

// Never destroyed: a harness or engine torn down by a static destructor may still finish its writes.
WriteQueueState*& StatePointer() {
  static WriteQueueState* state = new WriteQueueState;
  return state;
}
WriteQueueState& QueueState() { return *StatePointer(); }

// With the lock held.
std::optional<size_t> FindFile(const WriteQueueState& s, const fs::path& file) {
  for (size_t i = 0; i < s.files.size(); ++i)
    if (!s.files[i].forgotten && s.files[i].path == file) return i;
  return std::nullopt;
}
size_t AddFile(WriteQueueState& s, const fs::path& file) {
  if (std::optional<size_t> known = FindFile(s, file)) return *known;
  for (size_t i = 0; i < s.files.size(); ++i) {
    if (s.files[i].forgotten) {
      s.files[i] = {file};
      return i;
    }
  }
  s.files.push_back({file});
  return s.files.size() - 1;
}

bool Pending(const WriteQueueState& s, size_t file) {
  if (s.running && *s.running == file) return true;
  return std::any_of(s.entries.begin(), s.entries.end(), [&](const auto& e) { return e.file == file; });
}

// Runs a job's part; a throw is that job's failure, logged, never the writer's end.
template <class Part>
bool Guarded(const fs::path& file, Part&& part) {
  try {
    return part();
  } catch (const std::exception& e) {
    Log::Error("[WriteQueue] " + file.string() + " : " + e.what());
  } catch (...) {
    Log::Error("[WriteQueue] " + file.string() + " : unknown exception");
  }
  return false;
}

bool RunTake(const fs::path& file, const WriteQueue::Take& take) {
  return !take || Guarded(file, [&] {
    take();
    return true;
  });
}

void RunWriter(WriteQueueState& s) {
  std::unique_lock lock(s.mutex);
  for (;;) {
    s.work.wait(lock, [&] { return !s.entries.empty() || s.stopping; });
    // Stopping drains the queue first.
    if (s.entries.empty()) return;
    WriteQueueState::Entry entry = std::move(s.entries.front());
    s.entries.erase(s.entries.begin());
    const size_t index = entry.file;
    s.running = index;
    const fs::path& file = s.files[index].path;
    auto beforeJob = s.hooks.beforeJob;
    lock.unlock();
    bool ok = RunTake(file, entry.take);
    if (beforeJob) beforeJob(file);
    if (ok) ok = Guarded(file, entry.job);
    entry = {};
    lock.lock();
    s.files[index].failed = !ok;
    s.running.reset();
    s.finished.notify_all();
  }
}

void StopWriterAtExit() {
  WriteQueueState& s = QueueState();
  {
    std::lock_guard lock(s.mutex);
    s.stopping = true;
  }
  s.work.notify_all();
  if (s.writer.joinable()) s.writer.join();
  std::lock_guard lock(s.mutex);
  s.stopped = true;
}

// A forked child has none of the parent's threads and may have copied the lock held: it starts over with
// a queue of its own, and the parent still writes what it queued.
void ResetInChild() {
  auto* fresh = new WriteQueueState;
  fresh->parent = StatePointer();
  StatePointer() = fresh;
}

// With the lock held.
void StartWriter(WriteQueueState& s) {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(StopWriterAtExit);
    pthread_atfork(nullptr, nullptr, ResetInChild);
  }
  s.writer = std::thread(RunWriter, std::ref(s));
}

}  // namespace

bool WriteQueue::Queue(const fs::path& file, Job job, Take take) {
  WriteQueueState& s = QueueState();
  std::unique_lock lock(s.mutex);
  // A browser page has no threads to spare (it is not cross-origin isolated): its writes run here, into
  // memory, and the storage sync carries them on without blocking the frame.
  if (!kWriterThread) s.stopped = true;
  if (!s.stopped && !s.writer.joinable()) {
    try {
      StartWriter(s);
    } catch (const std::system_error& e) {
      Log::Error(std::string("[WriteQueue] no writer thread, writing on the caller's : ") + e.what());
      s.stopped = true;
    }
  }
  const size_t index = AddFile(s, file);
  if (s.stopped) {
    lock.unlock();
    const bool ok = RunTake(file, take) && Guarded(file, job);
    lock.lock();
    s.files[index].failed = !ok;
    return ok;
  }
  auto same = std::find_if(s.entries.begin(), s.entries.end(), [&](const auto& e) { return e.file == index; });
  if (same != s.entries.end()) {
    same->job = std::move(job);
    same->take = std::move(take);
  } else {
    s.entries.push_back({index, std::move(job), std::move(take)});
  }
  s.work.notify_one();
  return true;
}

bool WriteQueue::Finish(const fs::path& file) {
  WriteQueueState& s = QueueState();
  std::unique_lock lock(s.mutex);
  const std::optional<size_t> index = FindFile(s, file);
  if (!index) return true;
  if (Pending(s, *index)) {
    if (auto beforeWait = s.hooks.beforeWait) {
      lock.unlock();
      beforeWait(file);
      lock.lock();
    }
    s.finished.wait(lock, [&] { return !Pending(s, *index); });
  }
  return !s.files[*index].failed;
}

void WriteQueue::FinishAll() {
  WriteQueueState& s = QueueState();
  std::unique_lock lock(s.mutex);
  auto idle = [&] { return s.entries.empty() && !s.running; };
  if (idle()) return;
  if (auto beforeWait = s.hooks.beforeWait) {
    lock.unlock();
    beforeWait(fs::path());
    lock.lock();
  }
  s.finished.wait(lock, idle);
}

bool WriteQueue::LastSucceeded(const fs::path& file) {
  WriteQueueState& s = QueueState();
  std::lock_guard lock(s.mutex);
  const std::optional<size_t> index = FindFile(s, file);
  // A write that never reached lasting storage did not succeed either.
  return (!index || !s.files[*index].failed) && StorageSync::LastSucceeded();
}

bool WriteQueue::Forget(const fs::path& file) {
  WriteQueueState& s = QueueState();
  std::lock_guard lock(s.mutex);
  const std::optional<size_t> index = FindFile(s, file);
  if (!index) return true;
  if (Pending(s, *index)) return false;
  s.files[*index] = {fs::path(), false, true};
  return true;
}

void WriteQueue::SetTestHooks(TestHooks hooks) {
  WriteQueueState& s = QueueState();
  std::lock_guard lock(s.mutex);
  s.hooks = std::move(hooks);
}

}  // namespace engine
