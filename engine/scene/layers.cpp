/*
 * Keeps a fixed table of layer names and converts between a layer's number and its name. SetName
 * checks the range and, through NameToLayer, that no other layer holds the name, then stores it;
 * both lookups read the same table. The table is built on first use, with the engine's own names
 * already in it.
 */
#include "engine/scene/layers.h"

#include <array>
#include <deque>
#include <string>

#include "engine/io/log.h"

namespace engine {
namespace {

struct Names {
  // Every name ever given stays here, so a view handed out survives a later rename.
  std::deque<std::string> pool;
  std::array<std::string_view, Layers::Count> byLayer{};

  Names() {
    Set(Layers::Default, "Default");
    Set(Layers::TransparentFX, "TransparentFX");
    Set(Layers::IgnoreRaycast, "Ignore Raycast");
    Set(Layers::UI, "UI");
  }
  void Set(int layer, std::string_view name) {
    if (name.empty()) {
      byLayer[static_cast<size_t>(layer)] = {};
      return;
    }
    // Reusing a kept string stops repeated renames between the same names from growing the pool.
    for (const std::string& kept : pool)
      if (kept == name) {
        byLayer[static_cast<size_t>(layer)] = kept;
        return;
      }
    // A deque does not move its elements when it grows at the end, so earlier views stay valid.
    byLayer[static_cast<size_t>(layer)] = pool.emplace_back(name);
  }
};

Names& Table() {
  static Names names;
  return names;
}

}  // namespace

bool Layers::SetName(int layer, std::string_view name) {
  if (layer < 0 || layer >= Count) {
    Log::Warning("[Layers] no such layer : " + std::to_string(layer));
    return false;
  }
  if (!name.empty()) {
    int owner = NameToLayer(name);
    if (owner >= 0 && owner != layer) {
      Log::Warning("[Layers] name already taken by layer " + std::to_string(owner) + " : " + std::string(name));
      return false;
    }
  }
  Table().Set(layer, name);
  return true;
}

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty views, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& byLayer = Table().byLayer;
  for (size_t i = 0; i < byLayer.size(); ++i)
    if (byLayer[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= Count) return "";
  return Table().byLayer[static_cast<size_t>(layer)];
}

}  // namespace engine
