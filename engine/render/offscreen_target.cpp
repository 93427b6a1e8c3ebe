/*
 * Draws into memory through an SDL software renderer bound to a surface, which can then be read
 * pixel by pixel or saved as PNG. Create returns either a target with both parts or null, so the
 * other methods use them unchecked.
 */
#include "engine/render/offscreen_target.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/io/log.h"

namespace engine {

std::unique_ptr<OffscreenTarget> OffscreenTarget::Create(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<OffscreenTarget> t(new OffscreenTarget());
  // The software renderer's own pixel order, so its blits need no per-pixel reordering.
  t->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!t->surface_) {
    Log::Error(std::string("[OffscreenTarget] cannot make a surface - ") + SDL_GetError());
    return nullptr;
  }
  t->renderer_ = SDL_CreateSoftwareRenderer(t->surface_);
  if (!t->renderer_) {
    Log::Error(std::string("[OffscreenTarget] cannot make a software renderer - ") + SDL_GetError());
    // Returning here destroys the half-built target, whose destructor frees the surface and skips
    // the null renderer.
    return nullptr;
  }
  return t;
}

OffscreenTarget::~OffscreenTarget() {
  // The renderer draws into the surface, so it goes first.
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

int OffscreenTarget::width() const { return surface_->w; }
int OffscreenTarget::height() const { return surface_->h; }

uint32_t OffscreenTarget::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  // SDL may still hold queued draw calls; without the flush the pixels could be out of date.
  SDL_RenderFlush(renderer_);
  const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
  Uint32 raw = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(raw, surface_->format, &r, &g, &b, &a);
  // Packed as 0xRRGGBBAA: opaque red gives 0xFF0000FF. The 0 for a point outside equals
  // transparent black.
  return (uint32_t{r} << 24) | (uint32_t{g} << 16) | (uint32_t{b} << 8) | a;
}

bool OffscreenTarget::SavePng(const std::string& file) const {
  SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(surface_, file.c_str()) != 0) {
    Log::Error("[OffscreenTarget] cannot write " + file + " - " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
