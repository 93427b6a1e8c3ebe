/*
 * Demangles a type's name through the C++ ABI and keeps what follows the last "::" outside
 * template brackets.
 */
#include "foundation/fsm/fsm_type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string FsmTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  // Falls back to the raw name when demangling fails.
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Namespaces and enclosing classes are noise in a log line; template arguments are kept.
  size_t cut = std::string::npos;
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    // For a::B<c::D> only the first "::" counts, giving B<c::D>.
    if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') cut = i + 1;
  }
  return cut == std::string::npos ? name : name.substr(cut + 1);
}
