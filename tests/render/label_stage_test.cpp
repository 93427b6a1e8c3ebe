// Labels drawn scaled or faded share one stage per kind of copy: each copy must still show its own label,
// however many go through the stage in one frame, and a frame of them sets nothing up once warm.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/offscreen_target.h"
#include "engine/render/painter.h"
#include "sdl_allocations.h"
#include "support_alloc/allocation_count.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 48, kSide = 12;

struct Label {
  SDL_Surface* surface;
  uint8_t r, g, b;
};

SDL_Surface* Filled(uint8_t r, uint8_t g, uint8_t b) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  return s;
}

// Three labels side by side: the outer two faded (one stage for both), the middle one twice its size.
void DrawLabels(Painter& painter, const Label (&labels)[3], uint32_t version) {
  painter.Clear(Color::Black());
  const Color tints[3] = {Color{1, 1, 1, 0.5f}, Color::White(), Color{1, 1, 1, 0.5f}};
  const float scales[3] = {1, 2, 1};
  for (int i = 0; i < 3; ++i) {
    ScreenQuad q;
    q.pivotPosition = {static_cast<float>(4 + 30 * i), 4};
    q.pivot = {0, 1};
    q.width = q.height = kSide * scales[i];
    painter.DrawSurface(&labels[i], version, labels[i].surface, kSide, kSide, tints[i], q);
  }
}

TEST(LabelStages, EachCopyShowsItsOwnLabelAndAWarmFrameSetsUpNothing) {
  SdlAllocations::Install();
  auto target = OffscreenTarget::Create(kW, kH);
  ASSERT_TRUE(target);
  const Label labels[3] = {{Filled(250, 0, 0), 250, 0, 0}, {Filled(0, 250, 0), 0, 250, 0}, {Filled(0, 0, 250), 0, 0, 250}};
  for (bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred" : "drawn at once");
    Painter painter(target->renderer());
    painter.SetDeferred(deferred);
    for (const Label& l : labels) painter.ReserveSurface(&l, kSide, kSide, false);
    DrawLabels(painter, labels, 1);
    painter.FinishFrame();
    for (int i = 0; i < 3; ++i) {
      const uint32_t p = target->Pixel(4 + 30 * i + 2, 6);
      const uint8_t r = p >> 24, g = (p >> 16) & 0xFF, b = (p >> 8) & 0xFF;
      // Faded copies are half their colour over black.
      const int k = i == 1 ? 1 : 2;
      EXPECT_NEAR(r, labels[i].r / k, 2) << "label " << i;
      EXPECT_NEAR(g, labels[i].g / k, 2) << "label " << i;
      EXPECT_NEAR(b, labels[i].b / k, 2) << "label " << i;
    }
    const size_t sdl = SdlAllocations::count;
    AllocationCount count;
    for (uint32_t version = 2; version < 6; ++version) {
      DrawLabels(painter, labels, version);
      painter.FinishFrame();
    }
    EXPECT_EQ(count.allocations(), 0u);
    EXPECT_EQ(SdlAllocations::count - sdl, 0u) << "SDL allocations while the labels changed and went through the stages";
  }
  for (const Label& l : labels) SDL_FreeSurface(l.surface);
}

}  // namespace
