#pragma once
// Where the game keeps its files: the resource folder it reads and the user's data folder it writes.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class Paths {
 public:
  // The game's short name ("mygame"), set once at start-up: it names the data folder and the environment
  // variables below ($MYGAME_DATA_DIR, $MYGAME_RESOURCES). Until then it is "app".
  static void SetApplicationName(std::string name);
  static const std::string& applicationName();

  // $<NAME>_DATA_DIR, else $XDG_DATA_HOME/<name>, else ~/.local/share/<name>. Created on first use.
  static std::filesystem::path PersistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);
  // Why the data folder above cannot be used (the name is taken by something that is not a folder, or the
  // folder cannot be made), in one line; empty when it can.
  static std::string DataFolderProblem();
  // Counts the changes of the data folder's setting (the path set above, the application's name), so a
  // path made from it can be kept until it moves. The variables are read when a path is made.
  static uint64_t DataFolderChanges();

  // $<NAME>_RESOURCES, else "resources" next to the executable, else the installed layout's
  // ../share/<name>/resources, else the source tree's resource folder, but only for a binary that still
  // sits in the build tree: an installed copy must never quietly run on a checkout's files.
  // Found once; the reference stays valid until the root is set or the application renamed.
  static const std::filesystem::path& ResourceRoot();
  // The folder a binary in `executableDir` finds beside it or in its installed layout; empty for neither.
  static std::filesystem::path ResourceRootBeside(const std::filesystem::path& executableDir);
  static void SetResourceRoot(std::filesystem::path path);

  // Writes the bytes to a temporary file beside `target`, flushes it and renames it over `target`, so a
  // crash mid-write leaves either the old file or the new one, never half of one. Returns false on
  // failure, with errno naming the reason.
  // The temporary is created afresh under a unique name, so a second writer or a name planted beside the
  // target (a symlink) is never written through.
  static bool WriteFileAtomically(const std::filesystem::path& target, const void* data, size_t size);
  // Removes the temporaries that writers which have died left behind, of `target` and of the files named
  // after it (its backup, its copies kept aside).
  static void RemoveStaleTemporaries(const std::filesystem::path& target);

  // Copies of unreadable files are kept as name + ".corrupt-<n>", n counting up; only the newest few stay,
  // so a file that keeps breaking cannot fill the folder, and the limit never stops a new copy.
  static constexpr size_t kKeptAsideLimit = 5;
  // Moves an unreadable file out of the way and returns the new path, or empty.
  static std::filesystem::path KeepAside(const std::filesystem::path& file);
  // Keeps a copy aside and leaves the file in place, for a caller that replaces it next: until then a
  // crash still finds it where it was. Returns the copy's path, or empty.
  static std::filesystem::path CopyAside(const std::filesystem::path& file);
};

// File work done off the caller's thread, so a save's writes and syncs never stall a frame. One writer
// thread runs the jobs in the order they were queued. A job owns copies of all it uses (bytes, paths),
// returns whether it succeeded and logs its own failures. A job that has not started yet is replaced by a
// newer one for the same file: only the newest snapshot of a file matters.
//
// Whatever reads a file first calls Finish for it. The engine's teardown, the test harness and the end of
// the process finish everything; once the writer has stopped at exit, jobs run on the caller's thread.
class WriteQueue {
 public:
  using Job = std::function<bool()>;
  // Runs on the writer as its job starts, before anything can hold the job there. A job whose data lives
  // outside it (a snapshot kept with its room) takes the data now, so it writes what was queued, or what
  // replaced that in the queue, never a snapshot made after it started.
  using Take = std::function<void()>;
  // Queueing a file queued before copies nothing: with closures small enough for std::function's own
  // room, it allocates nothing.
  // False only when the job ran at once, on the caller's thread, and failed; a queued job tells its result
  // through Finish.
  static bool Queue(const std::filesystem::path& file, Job job, Take take = {});
  // Waits until no job of `file` is queued or running. False when the last one that ran failed.
  static bool Finish(const std::filesystem::path& file);
  static void FinishAll();
  // Without waiting: false when the last job of `file` that ran failed.
  static bool LastSucceeded(const std::filesystem::path& file);
  // Drops what the queue keeps of `file`, for an owner that will queue no more of it; false, keeping it,
  // while one of its jobs is queued or running. The file's place is taken by the next new file.
  static bool Forget(const std::filesystem::path& file);

  // Tests only: `beforeJob` runs on the writer thread before each job, `beforeWait` on a thread about to
  // wait for a file's jobs; both are given the file (empty when waiting for all). Empty hooks are not called.
  struct TestHooks {
    std::function<void(const std::filesystem::path&)> beforeJob;
    std::function<void(const std::filesystem::path&)> beforeWait;
  };
  static void SetTestHooks(TestHooks hooks);
};

}  // namespace engine
