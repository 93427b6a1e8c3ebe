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
  static SDL_Surface* Glyph(TTF_Font* font, uint32_t codePoint, bool bold, int outline);
  // What laying out a glyph needs, from the font's metrics alone: its advance, and the width of the
  // box Glyph() renders it in (0 when it renders nothing). Kept per font, code point and weight, so a
  // label measuring itself loads nothing from the font file in play once its characters were seen.
  struct Metrics {
    int advance = 0;
    int width = 0;
  };
  static const Metrics& GlyphMetrics(TTF_Font* font, uint32_t codePoint, bool bold);
  // The kerning between two code points in pixels, kept per font and pair.
  static int Kerning(TTF_Font* font, uint32_t previous, uint32_t codePoint);
  // Looks up ahead the metrics of `text` and of `around`, and the kerning of each character of `text`
  // with each of `around` either way and of neighbours in `text`: a count prepared with its digits then
  // lays out any number from what is kept.
  static void WarmMetrics(TTF_Font* font, bool bold, std::string_view text, std::string_view around);
  // Metrics and kernings looked up in the font so far: text made of characters seen before must not add to it.
  static int64_t metricsLoaded();
  // Forgets which fonts were missing, so they are looked for (and warned about) again: each engine does it
  // as it starts, since the resource folder may have changed since the last one.
  static void ForgetMissing();
  // Glyphs rendered so far: text made of glyphs seen before must not add to it.
  static int64_t glyphsRendered();
};

}  // namespace engine
