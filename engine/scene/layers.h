#pragma once
// Named layers. Physics uses them for its collision matrix and ray casts; cameras for culling.
// The engine names only its own slots; a game names the rest at start-up with SetName.
#include <string_view>

namespace engine {

struct Layers {
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int UI = 5;
  static constexpr int Count = 32;

  // Names (or renames) a layer; an empty name clears it. Refused with a warning, returning false, for a
  // layer outside 0..Count-1 or a name another layer already has (a lookup by name would be ambiguous).
  static bool SetName(int layer, std::string_view name);
  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed layer.
  static std::string_view LayerToName(int layer);
  static constexpr unsigned Mask(int layer) { return 1u << layer; }
};

}  // namespace engine
