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

namespace {

Text* AddLabel(Transform* parent, Vec2 size, const char* text, float outline, Color color) {
  GameObject* g = GameObject::Create("Label", parent, false);
  g->AddComponent<RectTransform>()->sizeDelta = size;
  auto* label = g->AddComponent<Text>();
  label->text = text;
  label->fontSize = 30;
  label->outlineWidth = outline;
  label->color = color;
  g->SetActive(true);
  return label;
}

}  // namespace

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

// Counts that gain digits, a plain and an outlined label sharing one font's glyphs in different colours,
// and a spare popup made outside any canvas and shown in it later: all made ahead, none makes anything
// when it first shows what it shows.
TEST_F(TextCache, LabelsMadeAheadShowLongerCountsAndSpareLabelsShowWithoutAllocating) {
  SdlAllocations::Install();
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  Text* coins = AddLabel(&canvas->transform(), {300, 60}, "7", 3, Color::FromRgba8(255, 214, 64));
  Text* floor = AddLabel(&canvas->transform(), {300, 60}, "1", 0, Color::White());
  GameObject* spareRoot = GameObject::Create("Spare", nullptr, false);
  spareRoot->AddComponent<RectTransform>()->sizeDelta = {160, 60};
  spareRoot->SetActive(true);
  Text* spare = AddLabel(&spareRoot->transform(), {160, 60}, "+0", 3, Color::FromRgba8(255, 214, 64));
  Frame();
  spareRoot->transform().SetParent(&canvas->transform(), false);
  const int64_t textures = render().painter()->surfaceTexturesMade(), glyphs = Fonts::glyphsRendered();
  const size_t sdl = SdlAllocations::count;
  {
    AllocationCount count;
    for (int n = 1; n < 40; ++n) {
      coins->text.assign(std::to_string(n * 2617 % 100000));
      floor->text.assign(std::to_string(n * 31));
      spare->text.assign("+" + std::to_string(n % 10));
      Frame();
    }
    EXPECT_EQ(count.allocations(), 0u) << "operator new while the labels changed";
  }
  EXPECT_EQ(SdlAllocations::count - sdl, 0u) << "SDL allocations while the labels changed";
  EXPECT_EQ(render().painter()->surfaceTexturesMade(), textures);
  EXPECT_EQ(Fonts::glyphsRendered(), glyphs);
  EXPECT_GT(Red(Pixel(kWidth / 2, kHeight / 2)) + Green(Pixel(kWidth / 2, kHeight / 2)), 0) << "the labels drew";
}

// An output with more pixels than the screen (a dense display): labels warm, measure and draw their
// glyphs at the output's size, never at the screen's.
TEST(TextOnDenseOutput, DigitsWarmedAndSizesMeasuredAreTheOnesDrawn) {
  HarnessOptions options;
  options.screenWidth = 360;
  options.screenHeight = 640;
  Harness harness(options);
  auto target = OffscreenTarget::Create(720, 1280);
  RenderSystem& render = harness.engine().GetSubsystem<RenderSystem>();
  render.SetTarget(target->renderer());
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  Text* label = AddLabel(&canvas->transform(), {600, 80}, "Floor 1", 3, Color::White());
  harness.Step();
  const int64_t glyphs = Fonts::glyphsRendered();
  const int64_t rasterised = Text::rasterizations();
  label->text = "Floor 9876543210";
  const Vec2 size = label->preferredSize();
  EXPECT_EQ(Text::rasterizations(), rasterised) << "measuring rasterises nothing";
  harness.Step();
  EXPECT_EQ(Fonts::glyphsRendered(), glyphs) << "the digits were warmed at another size";
  EXPECT_EQ(Text::rasterizations(), rasterised + 1) << "measured at one size, drawn at another";
  EXPECT_EQ(label->preferredSize(), size) << "drawn as measured";
  EXPECT_GT(size.x, 100.f);
  render.SetTarget(nullptr);
}

// A label laid out before it is made ready (the coin count, measured to fit as the scene starts) keeps
// showing its text when its surface grows to its rectangle, although the text does not change again.
TEST_F(TextCache, ALabelShownBeforeItIsMadeReadyKeepsItsText) {
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  Text* coins = AddLabel(&canvas->transform(), {400, 120}, "100", 4, Color{1, 0.8f, 0.2f, 1});
  ASSERT_GT(coins->preferredSize().x, 0);
  auto lit = [&] {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += Pixel(x, y) != Pixel(0, 0);
    return n;
  };
  for (int i = 0; i < 3; ++i) Frame();
  const int shown = lit();
  coins->text = "101";
  Frame();
  coins->text = "100";
  Frame();
  EXPECT_GT(shown, 0) << "the count vanished when its label was made ready";
  EXPECT_EQ(shown, lit()) << "drawn afresh, the same text covers the same pixels";
}
