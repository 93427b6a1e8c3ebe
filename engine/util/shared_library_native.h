#pragma once
// A system library opened when first needed instead of at exec, its functions bound by name.
#include <dlfcn.h>

namespace engine {

// The library by its soname, kept for the life of the process as a linked one would be; null, with the
// reason in the log after `what` ("[HttpRequest] cannot load libcurl"), when it cannot be opened.
void* OpenSharedLibrary(const char* soname, const char* what);

template <class F>
bool BindSymbol(void* lib, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(lib, name));
  return to != nullptr;
}

}  // namespace engine
