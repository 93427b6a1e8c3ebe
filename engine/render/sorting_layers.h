#pragma once
// Sorting layers draw in a fixed order, back to front; within a layer, sorting order decides.
// The engine knows only "Default"; a game defines its own order once at start-up, before renderers are
// made, so that every renderer sorts the same way.
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  // Replaces the order, back to front. "Default" is kept even when left out (renderers start on it):
  // at the back. A repeated name counts once. The order already in force is left as it is.
  static void Define(const std::vector<std::string_view>& backToFront);
  // The position of a named layer, back to front; unknown names are added in front and logged.
  static int IdOf(std::string_view name);
  static std::string_view NameOf(int id);
  static int count();
};

}  // namespace engine
