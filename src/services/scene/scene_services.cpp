#include "services/scene/scene_services.h"

#include <stdexcept>

SceneServices* SceneServices::s_sceneDirector = nullptr;

SceneServices::SceneServices() : _notiCenter(std::make_unique<NotiCenter>()) {}

SceneServices::~SceneServices() {
  // Cleared only when the director is freed, so objects torn down with it can still reach the bus.
  if (s_sceneDirector == this) s_sceneDirector = nullptr;
}

SceneServices& SceneServices::Current() {
  if (!s_sceneDirector) throw std::logic_error("[SceneDirector]no scene director exists");
  return *s_sceneDirector;
}

NotiCenter& SceneServices::Notification() { return *Current()._notiCenter; }

StringTable& SceneServices::String() { return Current()._stringTable; }

void SceneServices::Awake() { s_sceneDirector = this; }
