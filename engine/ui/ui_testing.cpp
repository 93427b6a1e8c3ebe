/*
 * Turns an object's path into the screen point at the centre of its resolved rectangle, then hands
 * that point to the harness as a press and a release.
 */
#include "engine/ui/ui_testing.h"

#include <string>

#include "engine/backend/headless/harness.h"
#include "engine/io/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool ScreenPositionOf(std::string_view path, Vec2& out) {
  GameObject* g = GameObject::Find(path);
  if (!g || !g->activeInHierarchy()) return false;
  Rect r;
  Affine2 m;
  if (!ResolveUiObject(*g, r, m)) return false;
  // The centre is found in local units before the transform: x 10 and width 40 give 30.
  out = m.Apply({r.x + r.width / 2, r.y + r.height / 2});
  return true;
}

bool ClickButton(Harness& harness, std::string_view path) {
  Vec2 p;
  if (!ScreenPositionOf(path, p)) {
    Log::Warning("[UiTesting] no interface object to click : " + std::string(path));
    return false;
  }
  harness.Press(p);
  harness.Release();
  return true;
}

}  // namespace engine
