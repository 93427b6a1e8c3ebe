/*
 * Keeps a list of enumerations by type name and translates between member names and values.
 * Instance builds the one registry and has the program fill it before any caller sees it. The
 * lookups scan in order of registration, and Parse adds exceptions on top of ValueOf.
 */
#include "data/tables/enum_registry.h"

#include <charconv>

#include "foundation/text/table_error.h"

namespace Oakhollow {

EnumRegistry& EnumRegistry::Instance() {
  // The initialiser runs once, even with several threads. The program registers through *r because
  // calling Instance from there would re-enter this initialisation. The registry is never deleted,
  // so it still works during static destruction.
  static EnumRegistry* registry = [] {
    auto* r = new EnumRegistry();
    RegisterProgramEnumerations(*r);
    return r;
  }();
  return *registry;
}

void EnumRegistry::Register(std::string typeName, std::vector<EnumMember> members) {
  // Registering a name again replaces its members. Either path can invalidate pointers that
  // Members gave out earlier.
  for (auto& e : entries_) {
    if (e.typeName == typeName) {
      e.members = std::move(members);
      return;
    }
  }
  entries_.push_back({std::move(typeName), std::move(members)});
}

const EnumRegistry::Entry* EnumRegistry::Find(std::string_view typeName) const {
  for (const auto& e : entries_) {
    if (e.typeName == typeName) return &e;
  }
  return nullptr;
}

bool EnumRegistry::Has(std::string_view typeName) const { return Find(typeName) != nullptr; }

const std::vector<EnumMember>* EnumRegistry::Members(std::string_view typeName) const {
  const Entry* e = Find(typeName);
  return e ? &e->members : nullptr;
}

std::optional<std::string> EnumRegistry::NameOf(std::string_view typeName, int value) const {
  if (const Entry* e = Find(typeName)) {
    for (const auto& m : e->members) {
      // Where members share a value, the first one listed gives the name.
      if (m.Value == value) return m.Name;
    }
  }
  return std::nullopt;
}

std::optional<int> EnumRegistry::ValueOf(std::string_view typeName, std::string_view text) const {
  const Entry* e = Find(typeName);
  if (!e) return std::nullopt;
  for (const auto& m : e->members) {
    if (m.Name == text) return m.Value;
  }
  // A number stands for the member of that value, as the tables sometimes hold raw values.
  std::string_view digits = text;
  // std::from_chars does not accept a leading plus sign.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  int v = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  // The whole text must be a number, so "12a" gives nothing. The number is not looked up among the
  // members: "99" gives 99 even if none has that value.
  if (!digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size()) return v;
  return std::nullopt;
}

// Checks the type first, because ValueOf gives the same empty result for an unknown type and an
// unknown member.
int EnumRegistry::Parse(std::string_view typeName, std::string_view text) const {
  if (!Has(typeName)) throw TableError("[EnumRegistry]unknown enumeration - " + std::string(typeName));
  auto v = ValueOf(typeName, text);
  if (!v) {
    throw TableError("[EnumRegistry]no member named " + std::string(text) + " in " + std::string(typeName));
  }
  return *v;
}

}  // namespace Oakhollow
