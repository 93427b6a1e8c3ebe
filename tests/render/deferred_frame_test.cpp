// A window's frame is noted first and drawn only when it differs from the picture on screen.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render_fixture.h"
#include "support_alloc/allocation_count.h"

using namespace engine;
using namespace rendertest;

using DeferredFrame = RenderFixture;

namespace {
// Red in the top byte and alpha in the lowest, the layout Pixel returns.
constexpr uint32_t kRed = 0xFF0000FF;
}

// Frame only notes what is to be drawn; FinishFrame compares that with the last picture, draws if
// they differ and returns whether it did.
TEST_F(DeferredFrame, OnlyAFrameThatChangedIsDrawn) {
  Painter& painter = *render().painter();
  painter.SetDeferred(true);
  SpriteRenderer* sprite = AddSprite("whole", {0, 0, 0});
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  GameObject* g = GameObject::Create("Label", &canvas->transform(), false);
  g->AddComponent<RectTransform>()->sizeDelta = {700, 120};
  auto* label = g->AddComponent<Text>();
  label->text = "12";
  g->SetActive(true);

  Frame();
  EXPECT_NE(Pixel(kWidth / 2 - 2, kHeight / 2), kRed) << "noted, not drawn yet";
  EXPECT_TRUE(painter.FinishFrame());
  EXPECT_EQ(Pixel(kWidth / 2 - 2, kHeight / 2), kRed);

  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the objects they change as
    // arguments.
    void (*change)(SpriteRenderer*, Text*, Painter&);
    bool drawn;
  };
  // The order matters, since each change stays in place for the rows after it. The last row shows
  // that Invalidate forces one redraw, not one per frame.
  const Case cases[] = {
      {"nothing changed", [](SpriteRenderer*, Text*, Painter&) {}, false},
      {"a sprite moved", [](SpriteRenderer* s, Text*, Painter&) { s->transform().SetPosition({1, 0, 0}); }, true},
      {"a tint changed", [](SpriteRenderer* s, Text*, Painter&) { s->color = Color{1, 1, 1, 0.5f}; }, true},
      {"a label's text changed", [](SpriteRenderer*, Text* t, Painter&) { t->text = "13"; }, true},
      {"a label changed and back: its texture was refilled", [](SpriteRenderer*, Text* t, Painter&) { t->text = "12"; }, true},
      {"the window lost its picture", [](SpriteRenderer*, Text*, Painter& p) { p.Invalidate(); }, true},
      {"nothing again", [](SpriteRenderer*, Text*, Painter&) {}, false},
  };
  // The picture checked afterwards carries both the move and the tint: red is (255 + 16) / 2,
  // about 135, and sits 25 pixels right of the start.
  for (const Case& c : cases) {
    c.change(sprite, label, painter);
    Frame();
    EXPECT_EQ(painter.FinishFrame(), c.drawn) << c.what;
  }
  // The last picture drawn: the moved sprite at half alpha over the background.
  EXPECT_NEAR(Red(Pixel(kWidth / 2 + 25 - 2, kHeight / 2)), (255 + 0x10) / 2, 1);
  EXPECT_EQ(Pixel(kWidth / 2 - 2 - 8, kHeight / 2), kBackground);
}

TEST_F(DeferredFrame, NotingAndSkippingStillFramesAllocatesNothing) {
  render().painter()->SetDeferred(true);
  for (int i = 0; i < 30; ++i) AddSprite(i % 2 ? "whole" : "dot", {-3.f + 0.2f * static_cast<float>(i), 0, 0});
  // This first frame is drawn and may allocate, so it is finished before the counter is created.
  Frame();
  render().painter()->FinishFrame();
  AllocationCount count;
  // Nothing moves, so each frame is noted, found equal and skipped. The count covers both halves
  // of that work for all 30 sprites.
  for (int i = 0; i < 30; ++i) {
    Frame();
    EXPECT_FALSE(render().painter()->FinishFrame());
  }
  EXPECT_EQ(count.allocations(), 0u);
}
