#include "engine/backend/sdl/canvas_pixels.h"

namespace engine {

// Plain enough for the compiler to do four pixels a step where it has vectors (the browser build turns on
// WebAssembly's SIMD for this file).
void ArgbToCanvasRgba(const uint32_t* argb, uint32_t* rgba, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = argb[i];
    rgba[i] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
  }
}

}  // namespace engine
