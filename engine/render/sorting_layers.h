#pragma once
// Sorting layers draw in a fixed order, back to front; within a layer, sorting order decides.
// The game's layers are known up front so that every renderer sorts the same way.
#include <string_view>

namespace engine {

class SortingLayers {
 public:
  // The position of a named layer, back to front; unknown names are added in front and logged.
  static int IdOf(std::string_view name);
  static std::string_view NameOf(int id);
  static int count();
};

}  // namespace engine
