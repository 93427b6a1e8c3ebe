// Interface art scaled across the screen's edge, in every tint: SDL's software renderer would make a
// surface for each such copy; the painter goes through scratch textures instead, and must draw exactly
// what SDL draws while nothing it sets up changes from one frame to the next.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/offscreen_target.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "sdl_allocations.h"
#include "support_alloc/allocation_count.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 64;

// 8 x 8, every pixel its own colour and alpha, so a copy off by a pixel or a rounding shows.
const Sprite* GradientSprite() {
  static const Sprite* sprite = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = static_cast<uint8_t>(30 * x + 9);
        p[1] = static_cast<uint8_t>(255 - 29 * y);
        p[2] = static_cast<uint8_t>(17 * (x + y));
        p[3] = static_cast<uint8_t>(x == 0 ? 0 : 255 - 21 * y);
      }
    return Sprites::Register("Test/EdgeGradient", s)->frames().front().get();
  }();
  return sprite;
}

struct Copy {
  float x, y, scale;
  Color tint;
};

// Pushed over each edge, scaled by whole and fractional factors, plain, coloured, faded and both.
constexpr Copy kCopies[] = {
    {-9.f, 5.f, 3.5f, Color{1, 1, 1, 1}},         {-13.f, 30.f, 2.25f, Color{1, 0.5f, 0.25f, 1}},
    {80.f, -7.f, 3.f, Color{1, 1, 1, 0.6f}},      {70.f, 44.f, 4.75f, Color{0.3f, 0.8f, 1, 0.4f}},
    {30.f, -20.f, 5.f, Color{0.9f, 0.9f, 0.2f, 1}}, {-4.f, -4.f, 1.5f, Color{1, 1, 1, 0.2f}},
};
constexpr Color kBackground{0.2f, 0.35f, 0.5f, 1};

uint8_t Byte(float v) { return static_cast<uint8_t>(v * 255.f + 0.5f); }

// The same copies as SDL's software renderer draws them on its own.
void DrawWithSdl(SDL_Renderer* r, SDL_Texture* texture) {
  SDL_SetRenderDrawColor(r, Byte(kBackground.r), Byte(kBackground.g), Byte(kBackground.b), 255);
  SDL_RenderClear(r);
  const Sprite* s = GradientSprite();
  const SDL_Rect src{s->x, s->y, s->w, s->h};
  for (const Copy& c : kCopies) {
    SDL_SetTextureColorMod(texture, Byte(c.tint.r), Byte(c.tint.g), Byte(c.tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(c.tint.a));
    const SDL_FRect dst{c.x, c.y, s->w * c.scale, s->h * c.scale};
    SDL_RenderCopyF(r, texture, &src, &dst);
  }
}

void DrawWithPainter(Painter& painter, int shift) {
  painter.Clear(kBackground);
  const Sprite* s = GradientSprite();
  for (const Copy& c : kCopies) {
    ScreenQuad q;
    q.pivotPosition = {c.x + static_cast<float>(shift), c.y};
    q.pivot = {0, 1};  // top-left
    q.width = s->w * c.scale;
    q.height = s->h * c.scale;
    painter.DrawSprite(*s, nullptr, c.tint, q);
  }
}

}  // namespace

TEST(EdgeCopies, ScaledAcrossTheEdgeInEveryTintDrawWhatSdlDrawsAndSetUpNothingOnceMade) {
  SdlAllocations::Install();
  auto target = OffscreenTarget::Create(kW, kH), reference = OffscreenTarget::Create(kW, kH);
  ASSERT_TRUE(target && reference);
  Painter painter(target->renderer());
  painter.Prepare(*GradientSprite()->sheet);
  painter.BeginWorld(0, 0);  // sets up what Prepare made
  painter.EndWorld();

  SDL_Texture* texture = SDL_CreateTextureFromSurface(reference->renderer(), GradientSprite()->sheet->surface());
  ASSERT_NE(texture, nullptr);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  DrawWithSdl(reference->renderer(), texture);
  DrawWithPainter(painter, 0);
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) differing += target->Pixel(x, y) != reference->Pixel(x, y);
  EXPECT_EQ(differing, 0) << "pixels unlike SDL's own copies";
  SDL_DestroyTexture(texture);

  // Sliding in and out of view, each copy switching between crossing the edge and lying inside it.
  const size_t sdl = SdlAllocations::count;
  AllocationCount count;
  for (int frame = 0; frame < 24; ++frame) DrawWithPainter(painter, frame % 12);
  EXPECT_EQ(count.allocations(), 0u) << "operator new while the copies slid across the edges";
  EXPECT_EQ(SdlAllocations::count - sdl, 0u) << "SDL allocations while the copies slid across the edges";
}

// Art drawn a whole number of times its size is copied from a copy made that large, unscaled: across
// the edge it needs no copy of its own.
TEST(EdgeCopies, ArtBlownUpAWholeNumberOfTimesKeepsOneCopyAcrossTheEdgeAndInside) {
  auto target = OffscreenTarget::Create(kW, kH);
  ASSERT_TRUE(target);
  Painter painter(target->renderer());
  painter.Prepare(*GradientSprite()->sheet);
  const Sprite* s = GradientSprite();
  auto draw = [&](float x) {
    ScreenQuad q;
    q.pivotPosition = {x, 10};
    q.pivot = {0, 1};
    q.width = s->w * 3.f;
    q.height = s->h * 3.f;
    painter.DrawSprite(*s, nullptr, Color::White(), q);
  };
  draw(20);
  const size_t textures = painter.textureCount();
  draw(-10);
  draw(kW - 12.f);
  EXPECT_EQ(painter.textureCount(), textures);
}
