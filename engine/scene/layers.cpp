#include "engine/scene/layers.h"

#include <array>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<int, std::string_view>, 11> kNames{{
    {Layers::Default, "Default"},
    {Layers::TransparentFX, "TransparentFX"},
    {Layers::IgnoreRaycast, "Ignore Raycast"},
    {Layers::UI, "UI"},
    {Layers::Floor, "Floor"},
    {Layers::Enemy, "Enemy"},
    {Layers::Player, "Player"},
    {Layers::Item, "Item"},
    {Layers::Effect, "Effect"},
    {Layers::Wall, "Wall"},
    {4, "Water"},
}};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  for (auto& [layer, n] : kNames)
    if (n == name) return layer;
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  for (auto& [l, n] : kNames)
    if (l == layer) return n;
  return "";
}

}  // namespace engine
