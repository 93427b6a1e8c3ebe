#pragma once
// Blends a glyph as SDL_ttf renders it (blended, ARGB8888) into an RGBA32 surface in a tint, giving the very
// pixels SDL_BlitSurface gives with that colour mod and blending set on the glyph. SDL keeps, per source
// surface, a set-up for the last surface it was blitted onto and allocates a new one for the next, so a glyph
// shared by many labels would allocate whenever another label changed; this keeps nothing.
#include <SDL_pixels.h>
#include <SDL_rect.h>

struct SDL_Surface;

namespace engine {

// The glyph's top-left at (x, y) in `target`; only pixels inside `clip` (and the target) change. A glyph or a
// target in another format draws nothing.
void BlendGlyph(const SDL_Surface& glyph, SDL_Surface& target, int x, int y, SDL_Color tint, const SDL_Rect& clip);

}  // namespace engine
