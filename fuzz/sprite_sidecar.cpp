// Sprite sidecars: whatever the description says, every frame lies inside its image and every animation
// frame is one of the sheet's.
#include <SDL.h>

#include "engine/render/sprite.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
  auto sheet = engine::SpriteSheet::Create("Fuzz/Sheet", surface, fuzzing::Text(data, size));
  fuzzing::Check(!sheet->frames().empty(), "a sheet with no frame");
  for (const auto& f : sheet->frames()) {
    fuzzing::Check(f->x >= 0 && f->y >= 0 && f->w >= 0 && f->h >= 0, "a frame with a negative place or size");
    fuzzing::Check(f->x <= 16 - f->w && f->y <= 8 - f->h, "a frame reaching outside its image");
  }
  for (const auto& a : sheet->animations()) {
    for (const engine::Sprite* frame : a->frames) {
      bool own = false;
      for (const auto& f : sheet->frames()) own = own || f.get() == frame;
      fuzzing::Check(own, "an animation frame that is not the sheet's");
    }
  }
  return 0;
}
