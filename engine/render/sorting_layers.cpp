#include "engine/render/sorting_layers.h"

#include <deque>
#include <string>

#include "engine/io/log.h"

namespace engine {
namespace {

// A deque, so names handed out as views stay put when a layer is added.
std::deque<std::string>& Names() {
  static std::deque<std::string> names{"Background", "Default", "Floor", "Item", "Object",
                                        "Player", "Effect", "Foreground", "UI"};
  return names;
}

}  // namespace

int SortingLayers::IdOf(std::string_view name) {
  auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  Log::Warning("[SortingLayers] new sorting layer in front : " + std::string(name));
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

std::string_view SortingLayers::NameOf(int id) {
  auto& names = Names();
  return id >= 0 && id < static_cast<int>(names.size()) ? std::string_view(names[static_cast<size_t>(id)])
                                                       : std::string_view();
}

int SortingLayers::count() { return static_cast<int>(Names().size()); }

}  // namespace engine
