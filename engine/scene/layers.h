#pragma once
// Named layers. Physics uses them for its collision matrix and ray casts; cameras for culling.
#include <string_view>

namespace engine {

struct Layers {
  static constexpr int Default = 0;
  static constexpr int TransparentFX = 1;
  static constexpr int IgnoreRaycast = 2;
  static constexpr int UI = 5;
  static constexpr int Floor = 8;
  static constexpr int Enemy = 9;
  static constexpr int Player = 10;
  static constexpr int Item = 11;
  static constexpr int Effect = 12;
  static constexpr int Wall = 13;
  static constexpr int Count = 32;

  // -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed layer.
  static std::string_view LayerToName(int layer);
  static constexpr unsigned Mask(int layer) { return 1u << layer; }
};

}  // namespace engine
