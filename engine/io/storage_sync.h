#pragma once
// Carrying the data folder to lasting storage. On the desktop a file written is on disk, and this does
// nothing. In a browser the files live in memory, mirrored to the page's IndexedDB: a write lasts a reload
// only once a sync has carried it there.
#include <string>

namespace engine {

class StorageSync {
 public:
  // Makes `folder` the lasting one and brings back what it held, then calls `ready` (false: the storage
  // could not be read, and the folder starts empty for this visit). On the desktop it calls at once.
  static void Mount(const std::string& folder, void (*ready)(bool ok));
  // Starts carrying what was written to lasting storage. A sync asked while one runs follows it, so the
  // last write is always carried.
  static void Request();
  // True while a sync is running or waiting to run.
  static bool Pending();
  // False once a sync has failed, until one succeeds again; the reason is logged.
  static bool LastSucceeded();
  // Syncs carried out since the start, for the page's checks.
  static unsigned Completed();
};

}  // namespace engine
