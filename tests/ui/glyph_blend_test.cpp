// Labels blend their glyphs themselves, and must come out exactly as SDL's blitter made them: the same
// glyphs, tints and clipping through SDL_BlitSurface and through BlendGlyph give the same bytes everywhere.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/glyph_blend.h"

using namespace engine;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr Make(int w, int h, Uint32 format) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format), &SDL_FreeSurface);
}

uint32_t Scatter(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352d;
  v ^= v >> 15;
  return v;
}

// Every alpha from 0 to 255 across; white (as the font library renders glyphs) on the top rows, scattered
// colours below.
SurfacePtr Sweep() {
  SurfacePtr s = Make(256, 12, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      const uint32_t rgb = y < 4 ? 0xffffff : Scatter(static_cast<uint32_t>(y * 256 + x)) & 0xffffff;
      reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = static_cast<uint32_t>(x) << 24 | rgb;
    }
  return s;
}

// What a label's surface holds where the glyphs go, as red, green, blue and alpha.
struct Under {
  const char* what;
  SDL_Color (*at)(int x, int y);
};
const Under kClearWhite{"clear white", [](int, int) { return SDL_Color{255, 255, 255, 0}; }};
const Under kClearBlack{"clear black", [](int, int) { return SDL_Color{0, 0, 0, 0}; }};
const Under kScattered{"scattered", [](int x, int y) {
                         const uint32_t v = Scatter(static_cast<uint32_t>(y * 1000 + x + 7));
                         return SDL_Color{static_cast<Uint8>(v), static_cast<Uint8>(v >> 8), static_cast<Uint8>(v >> 16),
                                          static_cast<Uint8>(v >> 24)};
                       }};
const Under kOpaque{"opaque", [](int x, int y) {
                      return SDL_Color{static_cast<Uint8>(x * 9), static_cast<Uint8>(y * 21), 90, 255};
                    }};

SurfacePtr Target(int w, int h, const Under& under) {
  SurfacePtr t = Make(w, h, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const SDL_Color c = under.at(x, y);
      const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
      std::memcpy(static_cast<uint8_t*>(t->pixels) + y * t->pitch + x * 4, bytes, 4);
    }
  return t;
}

struct Blend {
  SDL_Surface* glyph;
  SDL_Color tint;
  int x, y;
};

// Runs the blends on two copies of the same target, through SDL and through BlendGlyph, and names the first
// pixel where they differ ("" when none does).
std::string FirstDifference(const std::vector<Blend>& blends, int w, int h, const Under& under, const SDL_Rect& clip) {
  SurfacePtr sdl = Target(w, h, under), ours = Target(w, h, under);
  SDL_SetClipRect(sdl.get(), &clip);
  for (const Blend& b : blends) {
    // A copy takes the colour mod, so the cached glyph stays as the font keeps it.
    SurfacePtr glyph(SDL_DuplicateSurface(b.glyph), &SDL_FreeSurface);
    SDL_SetSurfaceColorMod(glyph.get(), b.tint.r, b.tint.g, b.tint.b);
    SDL_SetSurfaceBlendMode(glyph.get(), SDL_BLENDMODE_BLEND);
    SDL_Rect at{b.x, b.y, glyph->w, glyph->h};
    SDL_BlitSurface(glyph.get(), nullptr, sdl.get(), &at);
    BlendGlyph(*b.glyph, *ours, b.x, b.y, b.tint, clip);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* e = static_cast<const uint8_t*>(sdl->pixels) + y * sdl->pitch + x * 4;
      const uint8_t* a = static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch + x * 4;
      if (std::memcmp(e, a, 4) != 0) {
        auto rgba = [](const uint8_t* p) {
          return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]);
        };
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": SDL " + rgba(e) + ", ours " + rgba(a);
      }
    }
  return "";
}

constexpr SDL_Color kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGold{255, 204, 51, 255};

TEST(GlyphBlend, EveryAlphaInEveryTintMatchesSdlsBlitInsideTheClip) {
  SurfacePtr sweep = Sweep();
  const int w = 300, h = 40;
  const SDL_Rect whole{0, 0, w, h};
  struct Case {
    const char* what;
    SDL_Color tint;
    const Under& under;
    int x, y;
    SDL_Rect clip;
  } cases[] = {
      {"plain label", kWhite, kClearWhite, 10, 5, whole},
      {"outline", kBlack, kClearBlack, 10, 5, whole},
      {"tinted", kGold, kScattered, 10, 5, whole},
      // SDL leaves the colour mod out only for pure white, and rounds differently without it.
      {"all but white", {255, 255, 254, 255}, kScattered, 10, 5, whole},
      {"white over every alpha", kWhite, kScattered, 20, 20, whole},
      {"over opaque", {40, 200, 120, 255}, kOpaque, 3, 3, whole},
      {"the tint's alpha is not the glyph's", {255, 255, 255, 60}, kScattered, 10, 5, whole},
      {"past the top left", kGold, kScattered, -7, -4, whole},
      {"past the bottom right", kWhite, kScattered, 60, 33, whole},
      {"across every side of the clip", kGold, kScattered, 10, 5, {20, 8, 150, 6}},
      {"a clip bigger than the target", kWhite, kScattered, -3, 30, {-10, -10, 400, 100}},
      {"outside the clip", kGold, kScattered, 10, 5, {0, 20, w, 20}},
      {"an empty clip", kWhite, kScattered, 10, 5, {12, 7, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstDifference({{sweep.get(), c.tint, c.x, c.y}}, w, h, c.under, c.clip), "") << c.what << " over " << c.under.what;
}

// The font's own glyphs laid close enough to overlap: outlined, as a count over a busy background draws them,
// and plain.
TEST(GlyphBlend, WordsOfRealGlyphsBlendAsSdlBlittedThem) {
  TTF_Font* f = Fonts::Get("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 30);
  if (!f) GTEST_SKIP() << "no DejaVu Sans";
  const int outline = 3;
  std::vector<Blend> outlined, plain;
  int pen = -4;
  for (char32_t cp : std::u32string_view(U"Ag%8W")) {
    SDL_Surface* back = Fonts::Glyph(f, cp, true, outline);
    SDL_Surface* glyph = Fonts::Glyph(f, cp, true, 0);
    ASSERT_TRUE(back && glyph);
    ASSERT_EQ(glyph->format->format, SDL_PIXELFORMAT_ARGB8888) << "the format BlendGlyph reads";
    outlined.push_back({back, kBlack, pen, 2});
    outlined.push_back({glyph, kGold, pen + outline, 2 + outline});
    plain.push_back({glyph, kWhite, pen, 2});
    pen += glyph->w - 5;
  }
  const SDL_Rect clip{0, 0, pen - 10, 36};
  EXPECT_EQ(FirstDifference(outlined, 160, 48, kClearBlack, clip), "") << "outlined";
  EXPECT_EQ(FirstDifference(plain, 160, 48, kClearWhite, clip), "") << "plain";
}

}  // namespace
