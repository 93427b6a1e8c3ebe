#include "engine/io/storage_sync.h"

namespace engine {

// The file system is the lasting storage: a completed write is on it already.
void StorageSync::Mount(const std::string&, void (*ready)(bool ok)) { ready(true); }
void StorageSync::Request() {}
bool StorageSync::Pending() { return false; }
bool StorageSync::LastSucceeded() { return true; }
unsigned StorageSync::Completed() { return 0; }

}  // namespace engine
