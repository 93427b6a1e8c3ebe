// Effects started over and over in play take no heap once warm: tweens whose setters and completion
// callbacks capture a flight's handles and points, and labels that change their text from glyphs already
// rendered, also when several labels share those glyphs.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "support_alloc/allocation_count.h"
#include "support_alloc/allocation_count.h"

namespace {

TEST(EffectAllocations, FlightSizedTweensAllocateNothingOnceWarm) {
  engine::Harness h;
  engine::GameObject* flyer = engine::GameObject::Create("Flyer");
  engine::GameObject* target = engine::GameObject::Create("Target");
  int completed = 0, longestRun = 0;
  // As a coin's flight: three handles, its start, its last end point and its curve, and a count of its
  // own steps that only grows if the setter is kept where it is, not copied for each step.
  auto flight = [&] {
    for (int i = 0; i < 20; ++i) {
      engine::Tweens()
          .Value(flyer, 0.f, 1.f, 0.2f,
                 [a = flyer->handle(), b = target->handle(), c = flyer->handle(), start = engine::Vec3{1, 2, 3},
                  end = engine::Vec3{}, power = 1.f, steps = 0, longest = &longestRun](float v) mutable {
                   if (a.get() && b.get() && c.get()) end = start * (v * power);
                   longest[0] = std::max(longest[0], ++steps);
                 })
          .SetEase(engine::Ease::InOutQuad)
          .SetOnComplete([o = target->handle(), done = &completed] {
            if (o.get()) ++*done;
          });
    }
    h.StepSeconds(0.3f);
  };
  flight();
  size_t allocations;
  {
    AllocationCount count;
    for (int i = 0; i < 20; ++i) flight();
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(completed, 21 * 20);
  EXPECT_GE(longestRun, 5) << "a setter's own state must last from one step to the next";
  EXPECT_EQ(engine::Tweens().activeCount(), 0);
}

TEST(EffectAllocations, LabelsSharingGlyphsChangeTextWithoutAllocating) {
  engine::Harness h;
  engine::Text* labels[2];
  for (engine::Text*& label : labels) {
    label = engine::GameObject::Create("Count")->AddComponent<engine::Text>();
    label->font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    label->fontSize = 40;
    label->wrap = false;
  }
  labels[1]->outlineWidth = 3;
  // Prepared as a scene build prepares its counts: every digit, and the widest count once.
  for (engine::Text* label : labels) {
    label->PrewarmGlyphs("+0123456789");
    label->SetText("+8888");
    ASSERT_NE(label->Rasterize(1.f, 0), nullptr);
  }
  const int64_t glyphs = engine::Fonts::glyphsRendered();
  const int64_t rasters = engine::Text::rasterizations();
  size_t allocations;
  {
    AllocationCount count;
    // Turn about, so every glyph goes from one label's raster to the other's and back.
    for (int n = 0; n < 500; ++n)
      for (engine::Text* label : labels) {
        label->SetText("+" + std::to_string(n));
        label->Rasterize(1.f, 0);
      }
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(engine::Fonts::glyphsRendered(), glyphs) << "prewarmed glyphs are all the counts need";
  EXPECT_EQ(engine::Text::rasterizations(), rasters + 1000) << "every change was rasterised";
}

}  // namespace
