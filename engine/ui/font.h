#pragma once
// Fonts by resource path ("Fonts/Sans", resolved with .ttf, .ttc or .otf) or by an
// absolute file path, opened once per pixel size and kept for the life of the program.
#include <cstdint>
#include <string_view>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

class Fonts {
 public:
  // nullptr (and one warning per path) when the font cannot be found or opened.
  static TTF_Font* Get(std::string_view path, int pixelSize);

  // One glyph of `font` in white on transparent, as a one-character line (the font's height tall),
  // grown by `outline` pixels when it is not 0; rendered on first use and kept with the font, so text
  // that changes is put together from glyphs already made. nullptr when the font cannot draw it.
  // `tinted`: for blending in a colour other than white. SDL sets up a surface's blits afresh (and
  // allocates) whenever it switches between tinted and plain ones, so each use keeps its own copy.
  static SDL_Surface* Glyph(TTF_Font* font, uint32_t codePoint, bool bold, int outline, bool tinted);
  // Forgets which fonts were missing, so they are looked for (and warned about) again: each engine does it
  // as it starts, since the resource folder may have changed since the last one.
  static void ForgetMissing();
  // Glyphs rendered so far: text made of glyphs seen before must not add to it.
  static int64_t glyphsRendered();
};

}  // namespace engine
