// Which copies of a sheet the painter makes: enlarged interface art is made large one frame at a time,
// and a sheet made ready for one side (world or interface) gets none of the other side's copies.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/offscreen_target.h"
#include "engine/render/painter.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {

constexpr int kW = 64, kH = 48, kScale = 3;

// Two 8 x 6 frames side by side, every pixel its own opaque colour.
const SpriteSheet* TwoFrameSheet() {
  static const SpriteSheet* sheet = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 6, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 16; ++x) {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = static_cast<uint8_t>(15 * x + 5);
        p[1] = static_cast<uint8_t>(40 * y + 3);
        p[2] = static_cast<uint8_t>(x < 8 ? 60 : 200);
        p[3] = 255;
      }
    return Sprites::Register("Test/TwoFrames", s,
                             R"({"frames": {"a": {"x": 0, "y": 0, "w": 8, "h": 6}, "b": {"x": 8, "y": 0, "w": 8, "h": 6}}})");
  }();
  return sheet;
}

uint32_t SheetPixel(int x, int y) {
  const SDL_Surface* s = TwoFrameSheet()->surface();
  const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
}

TEST(SheetCopies, EnlargedArtShowsItsOwnFrameFacingEitherWay) {
  auto target = OffscreenTarget::Create(kW, kH);
  ASSERT_TRUE(target);
  Painter painter(target->renderer());
  const Sprite* b = TwoFrameSheet()->Frame("b");
  ASSERT_NE(b, nullptr);
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "as drawn");
    painter.Clear(Color::Black());
    ScreenQuad q;
    q.pivotPosition = {4, 2};
    q.pivot = {0, 1};  // top-left
    q.width = static_cast<float>(b->w * kScale);
    q.height = static_cast<float>(b->h * kScale);
    q.flipX = mirrored;
    if (mirrored) q.pivot.x = 1;  // the mirrored copy keeps its place
    painter.DrawSprite(*b, nullptr, Color::White(), q);
    int wrong = 0;
    for (int y = 0; y < b->h * kScale; ++y)
      for (int x = 0; x < b->w * kScale; ++x) {
        const int fx = mirrored ? b->w - 1 - x / kScale : x / kScale;
        const uint32_t got = target->Pixel(4 + x, 2 + y) >> 8;
        wrong += got != SheetPixel(b->x + fx, b->y + y / kScale);
      }
    EXPECT_EQ(wrong, 0) << "pixels not of frame b, enlarged " << kScale << " times";
  }
}

TEST(SheetCopies, ASideMakesOnlyItsOwnCopiesAhead) {
  auto target = OffscreenTarget::Create(kW, kH);
  ASSERT_TRUE(target);
  auto made = [&](Painter::ArtUse use) {
    Painter painter(target->renderer());
    const size_t before = painter.textureCount();
    painter.Prepare(*TwoFrameSheet(), use);
    return painter.textureCount() - before;
  };
  const size_t world = made(Painter::ArtUse::World), ui = made(Painter::ArtUse::Interface);
  EXPECT_GT(world, 0u);
  EXPECT_GT(ui, 0u);
  EXPECT_EQ(world + ui, made(Painter::ArtUse::Either)) << "each copy belongs to one side";
}

}  // namespace
