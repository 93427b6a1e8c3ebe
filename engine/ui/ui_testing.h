#pragma once
// Helpers for scene tests on the headless harness: press and release interface buttons by path.
#include <string_view>

#include "engine/math/vec.h"

namespace engine {

class Harness;

// Screen position (pixels, y up) of the centre of the interface object at `path`; false when there is no
// such active object under a canvas.
bool ScreenPositionOf(std::string_view path, Vec2& out);
// Presses at the centre of the button at `path` ("Canvas/Panel/OkButton") and releases there: one frame
// each, so the click has happened when this returns. False (and nothing pressed) when it is not there.
bool ClickButton(Harness& harness, std::string_view path);

}  // namespace engine
