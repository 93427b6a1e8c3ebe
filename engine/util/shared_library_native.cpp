/*
 * Opens a library with RTLD_NOW, so unresolved symbols fail here, not at a later call, and logs
 * the loader's reason.
 */
#include "engine/util/shared_library_native.h"

#include <string>

#include "engine/io/log.h"

namespace engine {

void* OpenSharedLibrary(const char* soname, const char* what) {
  void* lib = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    Log::Error(std::string(what) + ": " + (why ? why : "unknown"));
  }
  return lib;
}

}  // namespace engine
