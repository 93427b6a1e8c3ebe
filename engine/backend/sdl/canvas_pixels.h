#pragma once
// The page's canvas takes RGBA bytes; the engine draws ARGB words, as on the desktop. One pass turns the
// one into the other, opaque as a window is.
#include <cstddef>
#include <cstdint>

namespace engine {

void ArgbToCanvasRgba(const uint32_t* argb, uint32_t* rgba, size_t count);

}  // namespace engine
