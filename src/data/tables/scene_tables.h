#pragma once
// The tables of the scene playing now. A scene's director keeps its own, each read once per scene; the
// data layer finds it through this interface without knowing the directors.
#include <string_view>

#include "services/scene/scene_services.h"

namespace Oakhollow {
class GameInfoTable;
}

class SceneTables {
 public:
  virtual ~SceneTables() = default;
  // Null for a table the settings do not list; a malformed table text throws Oakhollow::TableError.
  virtual Oakhollow::GameInfoTable* GetTable(std::string_view tableName) = 0;

  // The current director's tables; null outside any scene.
  static SceneTables* Current() { return dynamic_cast<SceneTables*>(SceneServices::TryCurrent()); }
};
