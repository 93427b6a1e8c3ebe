// Sprites turned or mirrored in the world (a stone knocked spinning away) drawn by SDL's software renderer:
// the painter turns them with textured triangles, which land on the pixels SDL's own turned copy covers
// and allocate nothing frame after frame, SDL's allocator included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/offscreen_target.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"
#include "sdl_allocations.h"
#include "support_alloc/allocation_count.h"

using namespace engine;

namespace {

constexpr int kW = 64, kH = 64;

// 6 x 4 and opaque, every texel its own colour, so a quarter turn that lands a texel off shows.
const Sprite* CheckSprite() {
  static const Sprite* sprite = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 4, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = static_cast<uint8_t>(40 * x + 5);
        p[1] = static_cast<uint8_t>(60 * y + 7);
        p[2] = static_cast<uint8_t>(x == y ? 250 : 20);
        p[3] = 255;
      }
    return Sprites::Register("Test/TurnedCheck", s)->frames().front().get();
  }();
  return sprite;
}

constexpr float kScale = 4;
const SDL_FRect kDst{20, 24, 6 * kScale, 4 * kScale};

void DrawTurned(Painter& painter, float degrees, bool flipX) {
  painter.Clear(Color::Black());
  ScreenQuad q;
  q.pivotPosition = {kDst.x + kDst.w / 2, kDst.y + kDst.h / 2};
  q.pivot = {0.5f, 0.5f};
  q.width = kDst.w;
  q.height = kDst.h;
  q.angle = degrees;
  q.flipX = flipX;
  painter.DrawSprite(*CheckSprite(), nullptr, Color::White(), q);
}

void DrawTurnedWithSdl(SDL_Renderer* r, SDL_Texture* t, float degrees, bool flipX) {
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  const SDL_Rect src{CheckSprite()->x, CheckSprite()->y, 6, 4};
  const SDL_FPoint centre{kDst.w / 2, kDst.h / 2};
  SDL_RenderCopyExF(r, t, &src, &kDst, -degrees, &centre, flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

int Lit(const OffscreenTarget& t) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) n += (t.Pixel(x, y) & 0xFFFFFF00u) != 0 && t.Pixel(x, y) != t.Pixel(0, 0);
  return n;
}

TEST(TurnedCopies, QuarterTurnsAndMirrorsLandOnSdlsPixelsAndAnyTurnCoversAsMuch) {
  auto target = OffscreenTarget::Create(kW, kH), reference = OffscreenTarget::Create(kW, kH);
  ASSERT_TRUE(target && reference);
  Painter painter(target->renderer());
  painter.Prepare(*CheckSprite()->sheet);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(reference->renderer(), CheckSprite()->sheet->surface());
  ASSERT_NE(texture, nullptr);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  const struct {
    float degrees;
    bool flipX;
  } quarters[] = {{90, false}, {180, false}, {270, false}, {0, true}, {90, true}};
  for (const auto& turn : quarters) {
    SCOPED_TRACE(testing::Message() << turn.degrees << (turn.flipX ? " mirrored" : ""));
    DrawTurned(painter, turn.degrees, turn.flipX);
    DrawTurnedWithSdl(reference->renderer(), texture, turn.degrees, turn.flipX);
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) differing += target->Pixel(x, y) != reference->Pixel(x, y);
    EXPECT_EQ(differing, 0);
  }
  // Any other angle: the same area, give or take the turned rectangle's rim.
  for (float degrees : {17.f, 45.f, 200.f}) {
    SCOPED_TRACE(degrees);
    DrawTurned(painter, degrees, false);
    DrawTurnedWithSdl(reference->renderer(), texture, degrees, false);
    const int ours = Lit(*target), sdl = Lit(*reference);
    EXPECT_NEAR(ours, sdl, 0.1 * sdl);
    EXPECT_NEAR(ours, kDst.w * kDst.h, 0.1 * kDst.w * kDst.h);
  }
  SDL_DestroyTexture(texture);
}

TEST(TurnedCopies, SpinningAllocatesNothing) {
  SdlAllocations::Install();
  auto target = OffscreenTarget::Create(kW, kH);
  ASSERT_TRUE(target);
  Painter painter(target->renderer());
  painter.Prepare(*CheckSprite()->sheet);
  // Upright, turned and mirrored once each: the copies of each kind are made.
  for (float degrees : {0.f, 10.f}) DrawTurned(painter, degrees, false);
  DrawTurned(painter, 20, true);
  const size_t sdl = SdlAllocations::count;
  AllocationCount count;
  // Every tenth degree, quarter turns (upright rectangles again) included, mirrored every other frame.
  for (int frame = 0; frame < 36; ++frame) DrawTurned(painter, 10.f * static_cast<float>(frame), frame % 2 == 1);
  for (float degrees : {90.f, 180.f, 270.f, -90.f}) DrawTurned(painter, degrees, false);
  EXPECT_EQ(count.allocations(), 0u) << "operator new while the sprite spun";
  EXPECT_EQ(SdlAllocations::count - sdl, 0u) << "SDL allocations while the sprite spun";
}

}  // namespace
