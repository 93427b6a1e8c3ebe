// A label whose text changes every frame, as the play scene's counters do: its lines are put together
// from glyphs made once, into the surface and texture it already has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render_fixture.h"
#include "sdl_allocations.h"
#include "support_alloc/allocation_count.h"

using namespace engine;
using namespace rendertest;

using TextCache = RenderFixture;

TEST_F(TextCache, ACounterChangingEveryFrameMakesNoTextureNoGlyphAndNoAllocation) {
  SdlAllocations::Install();
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  GameObject* g = GameObject::Create("Counter", &canvas->transform(), false);
  g->AddComponent<RectTransform>()->sizeDelta = {700, 120};
  auto* counter = g->AddComponent<Text>();
  counter->outlineWidth = 4;
  counter->text.reserve(32);
  g->SetActive(true);
  // Every digit once, at the widest the count will be.
  counter->text = "1234567890 coins";
  Frame();
  const int64_t textures = render().painter()->surfaceTexturesMade(), glyphs = Fonts::glyphsRendered();
  const int64_t rasterised = Text::rasterizations();
  ASSERT_GT(glyphs, 0);
  const size_t sdl = SdlAllocations::count;
  {
    AllocationCount count;
    for (int n = 0; n < 60; ++n) {
      counter->text.assign(std::to_string(n * 977 % 100000));
      counter->text += " coins";
      Frame();
    }
    EXPECT_EQ(count.allocations(), 0u) << "operator new while the count changed";
  }
  EXPECT_EQ(SdlAllocations::count - sdl, 0u) << "SDL allocations while the count changed";
  EXPECT_EQ(Text::rasterizations() - rasterised, 60) << "each new text is put together once";
  EXPECT_EQ(render().painter()->surfaceTexturesMade(), textures);
  EXPECT_EQ(Fonts::glyphsRendered(), glyphs);
}

TEST_F(TextCache, AShorterTextLeavesNothingOfTheLongerOneBehind) {
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  GameObject* g = GameObject::Create("Counter", &canvas->transform(), false);
  auto* rt = g->AddComponent<RectTransform>();
  rt->sizeDelta = {700, 120};
  auto* counter = g->AddComponent<Text>();
  counter->alignment = TextAnchor::MiddleLeft;
  g->SetActive(true);
  auto inkColumns = [&] {
    int right = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Red(Pixel(x, y)) > 128) right = std::max(right, x);
    return right;
  };
  counter->text = "88888888";
  Frame();
  const int wide = inkColumns();
  counter->text = "8";
  Frame();
  const int narrow = inkColumns();
  ASSERT_GT(narrow, 0);
  EXPECT_LT(narrow, wide - 20) << "the old digits must not show past the new text";
  EXPECT_LT(counter->preferredSize().x, 60.f) << "the size is the new text's";
}
