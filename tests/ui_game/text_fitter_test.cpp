// A fitted label measures from glyph metrics and keeps what it found: a count that changes every floor
// costs one measurement of its new text, steps its size down only when its width class changes, and
// rasterises nothing until it is drawn.
#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/widgets/ui_text.h"

namespace {

struct FittedLabel {
  engine::Text* label;
  TextFitter* fitter;
  engine::RectTransform* rect;
};

FittedLabel MakeFitted(engine::Vec2 box) {
  engine::GameObject* canvas = engine::GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<engine::Canvas>();
  canvas->SetActive(true);
  engine::GameObject* g = engine::GameObject::Create("Floor", &canvas->transform(), false);
  auto* rect = g->AddComponent<engine::RectTransform>();
  rect->sizeDelta = box;
  auto* label = g->AddComponent<engine::Text>();
  label->font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  label->fontSize = 60;
  label->wrap = false;
  label->text = "01";
  auto* fitter = g->AddComponent<TextFitter>();
  g->SetActive(true);
  return {label, fitter, rect};
}

bool Fits(FittedLabel& f) {
  const engine::Vec2 laid = f.label->preferredSize(), box = f.rect->size();
  return laid.x <= box.x + 0.5f && laid.y <= box.y + 0.5f;
}

TEST(TextFitter, ACountFitsFromMetricsAndStepsOnlyWhenItsWidthClassChanges) {
  engine::Harness h;
  FittedLabel f = MakeFitted({150, 80});
  h.Step();
  ASSERT_EQ(f.label->fontSize, 60) << "two digits fit at the designed size";
  const int64_t rasters = engine::Text::rasterizations(), glyphs = engine::Fonts::glyphsRendered();

  // Floors going up: the same width class each time, so nothing steps.
  for (int floor = 2; floor < 100; ++floor) {
    f.label->SetText(ui::PaddedNumber(floor, 2));
    h.Step();
    ASSERT_EQ(f.label->fontSize, 60) << floor;
  }
  EXPECT_EQ(f.fitter->steppedFits(), 0);

  struct Case {
    const char* text;
    int stepsAfter;  // steppedFits once fitted
    bool designed;   // fits at the designed size
  } cases[] = {
      {"100000", 1, false},  // too wide: steps down once
      {"987654", 1, false},  // the same width class: the size found is reused
      {"100000", 1, false},  // seen before: kept per text and box
      {"12", 1, true},
      {"1234567", 2, false},  // a new class: steps again
  };
  for (const Case& c : cases) {
    f.label->SetText(c.text);
    h.Step();
    EXPECT_EQ(f.fitter->steppedFits(), c.stepsAfter) << c.text;
    EXPECT_EQ(f.label->fontSize == 60, c.designed) << c.text;
    EXPECT_TRUE(Fits(f)) << c.text << " at " << f.label->fontSize;
  }
  f.label->SetText("100000");
  h.Step();
  const int sizeInNarrowBox = f.label->fontSize;
  f.rect->sizeDelta = {600, 80};
  h.Step();
  EXPECT_EQ(f.label->fontSize, 60) << "a wider box fits again";
  f.rect->sizeDelta = {150, 80};
  h.Step();
  EXPECT_EQ(f.label->fontSize, sizeInNarrowBox);

  f.label->SetText("an endless line of words that no size fits");
  h.Step();
  EXPECT_EQ(f.label->fontSize, f.fitter->MinFontSize);

  EXPECT_EQ(engine::Text::rasterizations(), rasters) << "fitting rasterises nothing; only drawing does";
  EXPECT_EQ(engine::Fonts::glyphsRendered(), glyphs);
}

}  // namespace
