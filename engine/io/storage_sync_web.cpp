/*
 * Mirrors the data folder between Emscripten's in-memory file system and IndexedDB. Mount fills
 * the folder from the stored copy, and Request carries later writes back. Both only start the
 * work: the JavaScript side reports the end through the exported C functions below, which update
 * the shared SyncState. One sync runs at a time, and requests made meanwhile are folded into a
 * single further one.
 */
#include "engine/io/storage_sync.h"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

#include "engine/io/log.h"

namespace engine {
namespace {

struct SyncState {
  void (*mounted)(bool ok) = nullptr;
  bool running = false;
  // A flag and not a count: one more sync carries everything written up to its start, however many
  // requests came in.
  bool again = false;
  bool failed = false;
  unsigned completed = 0;
};
SyncState& State() {
  static SyncState state;
  return state;
}

// Starts FS.syncfs towards IndexedDB; its end calls skyrung_storage_synced.
EM_JS(void, skyrung_start_sync, (), {
  FS.syncfs(false, function(err) {
    var message = err ? String(err.message || err.code || err) : "";
    var bytes = lengthBytesUTF8(message) + 1;
    // One byte more for the terminating zero. The text is freed as soon as the callback returns,
    // so the callback must not keep the pointer.
    var text = _malloc(bytes);
    stringToUTF8(message, text, bytes);
    _skyrung_storage_synced(err ? 0 : 1, text);
    _free(text);
  });
});

// Mounts IndexedDB's mirror at the folder and fills it from the stored copy; its end calls
// skyrung_storage_mounted.
EM_JS(void, skyrung_mount_storage, (const char* folder), {
  var path = UTF8ToString(folder);
  try {
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    console.warn("[Storage] cannot mount " + path + " : " + e);
    _skyrung_storage_mounted(0);
    return;
  }
  FS.syncfs(true, function(err) {
    if (err) console.warn("[Storage] cannot read the stored data : " + err);
    _skyrung_storage_mounted(err ? 0 : 1);
  });
});

}  // namespace

void StorageSync::Mount(const std::string& folder, void (*ready)(bool ok)) {
  // Stored before the mount starts, because a failing mount reports back from within the call
  // below.
  State().mounted = ready;
  skyrung_mount_storage(folder.c_str());
}

void StorageSync::Request() {
  SyncState& s = State();
  if (s.running) {
    s.again = true;
    return;
  }
  s.running = true;
  skyrung_start_sync();
}

bool StorageSync::Pending() { return State().running || State().again; }
bool StorageSync::LastSucceeded() { return !State().failed; }
unsigned StorageSync::Completed() { return State().completed; }

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void skyrung_storage_synced(int ok, const char* error) {
  engine::SyncState& s = engine::State();
  // Cleared before the follow-up below, or Request would see a sync still running and only set the
  // flag again.
  s.running = false;
  s.failed = !ok;
  if (ok) ++s.completed;
  else engine::Log::Error(std::string("[Storage] cannot keep the data folder : ") + (error ? error : ""));
  if (s.again) {
    s.again = false;
    engine::StorageSync::Request();
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void skyrung_storage_mounted(int ok) {
  // The pointer is taken out before the call, so one Mount is answered at most once, and `ready`
  // may itself start another.
  if (auto ready = std::exchange(engine::State().mounted, nullptr)) ready(ok != 0);
}

// The page asks on visibilitychange and pagehide, when the tab may be gone before the next save.
extern "C" EMSCRIPTEN_KEEPALIVE void skyrung_sync_storage() { engine::StorageSync::Request(); }
