#pragma once
// The enumerations that table fields may name, by their type name ("eCharacterType"), with their members
// in declaration order. The library knows none of the game's enumerations: the program lists its own through
// RegisterProgramEnumerations, which the registry calls once when first used.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oakhollow {

struct EnumMember {
  std::string Name;
  int Value;
};

// Specialised by each enumeration a table may name: `static constexpr const char* Name = "eMapTheme";`
template <class E>
struct EnumInfo;

class EnumRegistry {
 public:
  static EnumRegistry& Instance();

  void Register(std::string typeName, std::vector<EnumMember> members);
  bool Has(std::string_view typeName) const;
  // Null when the type is unknown.
  const std::vector<EnumMember>* Members(std::string_view typeName) const;
  std::optional<std::string> NameOf(std::string_view typeName, int value) const;
  // A member name (case-sensitive) or a decimal number; nothing when the text names no member.
  std::optional<int> ValueOf(std::string_view typeName, std::string_view text) const;
  // ValueOf, but a text that names no member is an error for the caller.
  int Parse(std::string_view typeName, std::string_view text) const;

 private:
  EnumRegistry() = default;
  struct Entry {
    std::string typeName;
    std::vector<EnumMember> members;
  };
  const Entry* Find(std::string_view typeName) const;
  std::vector<Entry> entries_;
};

// Defined by the program (the game lists its enumerations in gamedata/).
void RegisterProgramEnumerations(EnumRegistry& registry);

template <class E>
E ParseEnum(std::string_view text) {
  return static_cast<E>(EnumRegistry::Instance().Parse(EnumInfo<E>::Name, text));
}

template <class E>
std::string EnumName(E value) {
  auto name = EnumRegistry::Instance().NameOf(EnumInfo<E>::Name, static_cast<int>(value));
  return name ? *name : std::to_string(static_cast<int>(value));
}

}  // namespace Oakhollow
