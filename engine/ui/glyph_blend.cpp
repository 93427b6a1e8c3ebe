#include "engine/ui/glyph_blend.h"

#include <SDL_endian.h>
#include <SDL_surface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine {
namespace {

// The words below are read as RGBA32 is laid out on a little-endian machine (red in the low byte).
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "glyph blending reads RGBA32 pixels as little-endian words");

// As SDL blends ARGB8888 onto ABGR8888 without a colour mod: red and blue share a word, and the steps round
// with >> 8, not / 255. Kept word for word, so every byte rounds as SDL's does.
uint32_t Blended(uint32_t s, uint32_t d) {
  const uint32_t alpha = s >> 24;
  if (alpha == 0) return d;
  uint32_t s1 = s & 0xff00ff;
  s1 = (s1 >> 16) | (s1 << 16);
  s &= 0xff00;
  if (alpha == 255) return 0xff000000u | s | s1;
  uint32_t d1 = d & 0xff00ff;
  d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
  uint32_t g = d & 0xff00;
  g = (g + ((s - g) * alpha >> 8)) & 0xff00;
  const uint32_t a = alpha + ((d >> 24) * (alpha ^ 0xff) >> 8);
  return d1 | g | a << 24;
}

// As SDL blends with a colour mod: tint, premultiply, then over, each step divided by 255 and rounded down.
uint32_t Modulated(uint32_t s, uint32_t d, SDL_Color tint) {
  const uint32_t sa = s >> 24;
  if (sa == 0) return d;
  uint32_t sr = (s >> 16 & 0xff) * tint.r / 255, sg = (s >> 8 & 0xff) * tint.g / 255, sb = (s & 0xff) * tint.b / 255;
  if (sa < 255) {
    sr = sr * sa / 255;
    sg = sg * sa / 255;
    sb = sb * sa / 255;
  }
  const uint32_t keep = 255 - sa;
  const uint32_t r = sr + keep * (d & 0xff) / 255, g = sg + keep * (d >> 8 & 0xff) / 255,
                 b = sb + keep * (d >> 16 & 0xff) / 255, a = sa + keep * (d >> 24) / 255;
  return a << 24 | b << 16 | g << 8 | r;
}

template <class Blend>
void EachPixel(const SDL_Surface& glyph, SDL_Surface& target, int x, int y, const SDL_Rect& area, Blend blend) {
  for (int row = area.y; row < area.y + area.h; ++row) {
    const auto* s = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph.pixels) +
                                                      static_cast<std::ptrdiff_t>(row - y) * glyph.pitch) +
                    (area.x - x);
    auto* d = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target.pixels) +
                                          static_cast<std::ptrdiff_t>(row) * target.pitch) +
              area.x;
    for (int n = area.w; n > 0; --n, ++s, ++d) *d = blend(*s, *d);
  }
}

}  // namespace

void BlendGlyph(const SDL_Surface& glyph, SDL_Surface& target, int x, int y, SDL_Color tint, const SDL_Rect& clip) {
  if (glyph.format->format != SDL_PIXELFORMAT_ARGB8888 || target.format->format != SDL_PIXELFORMAT_RGBA32) return;
  const int left = std::max({x, clip.x, 0}), top = std::max({y, clip.y, 0});
  const int right = std::min({x + glyph.w, clip.x + clip.w, target.w});
  const int bottom = std::min({y + glyph.h, clip.y + clip.h, target.h});
  if (left >= right || top >= bottom) return;
  const SDL_Rect area{left, top, right - left, bottom - top};
  // SDL takes the colour mod only when it is not white, and blends differently without it.
  if ((tint.r & tint.g & tint.b) == 255)
    EachPixel(glyph, target, x, y, area, Blended);
  else
    EachPixel(glyph, target, x, y, area, [tint](uint32_t s, uint32_t d) { return Modulated(s, d, tint); });
}

}  // namespace engine
