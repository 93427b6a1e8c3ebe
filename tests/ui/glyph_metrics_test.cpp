// Labels measure themselves from glyph metrics and only drawing renders glyphs, so the metrics must give
// the boxes the rendered glyphs really have, in every language's font, plain and bold.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/harness.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

std::string FontOr(const char* resource, const char* system) {
  return Resources::Exists(resource, {".ttf", ".ttc", ".otf"}) ? resource : system;
}

TEST(GlyphMetrics, GiveTheAdvanceAndTheBoxOfEveryRenderedGlyph) {
  Harness h;
  struct Case {
    std::string font;
    const char* text;
  } cases[] = {
      {FontOr("Fonts/BMHANNA_11yrs_ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"), "최고 기록 : 0123456789층 fjW.,"},
      {FontOr("Fonts/cinecaption226", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"), "ベスト記録：ゲームオーバー 0123456789"},
      {FontOr("Fonts/Russian", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), "Лучший рекорд: 1\xC2\xA0" "000 этажей ЖЩЮ"},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Best: 0123456789F jf/|ÅW"},
  };
  for (const Case& c : cases) {
    for (int pixels : {22, 61}) {
      TTF_Font* f = Fonts::Get(c.font, pixels);
      ASSERT_NE(f, nullptr) << c.font;
      for (bool bold : {false, true}) {
        for (char32_t cp : text::Utf8ToCodePoints(c.text)) {
          SCOPED_TRACE(c.font + " " + std::to_string(pixels) + "px, bold " + std::to_string(bold) + ", U+" +
                       std::to_string(static_cast<uint32_t>(cp)));
          const Fonts::Metrics m = Fonts::GlyphMetrics(f, cp, bold);
          SDL_Surface* glyph = Fonts::Glyph(f, cp, bold, 0);
          EXPECT_EQ(m.width, glyph ? glyph->w : 0);
          int minx, maxx, miny, maxy, advance = 0;
          TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
          ASSERT_EQ(TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance), 0);
          TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
          EXPECT_EQ(m.advance, advance);
        }
      }
    }
  }
}

// Measuring a new text renders nothing and leaves the drawn raster alone; drawing it then renders it at
// the size measured, and a count warmed with its digits measures any number without looking one up.
TEST(GlyphMetrics, MeasuringRendersNothingAndWarmedCountsLookNothingUp) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  auto* label = MakeNode<Text>("Count", canvas, {0.5f, 0.5f}, {0, 0}, {600, 100})->GetComponent<Text>();
  label->font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  label->fontSize = 47;
  label->outlineWidth = 2;
  label->text = "Floor 1";
  h.Step();
  label->PrewarmGlyphs("Floor 0123456789");
  const int64_t glyphs = Fonts::glyphsRendered(), rasters = Text::rasterizations(), metrics = Fonts::metricsLoaded();
  Vec2 widest;
  for (int n = 0; n < 200; ++n) {
    label->text = "Floor " + std::to_string(n * 7919 % 100000);
    const Vec2 size = label->preferredSize();
    if (size.x > widest.x) widest = size;
  }
  EXPECT_EQ(Fonts::glyphsRendered(), glyphs);
  EXPECT_EQ(Text::rasterizations(), rasters);
  EXPECT_EQ(Fonts::metricsLoaded(), metrics) << "the digits' metrics and kernings were kept ahead";
  EXPECT_GT(widest.x, 150.f);
  label->text = "Floor 77777";
  const Vec2 measured = label->preferredSize();
  ASSERT_NE(label->Rasterize(label->DrawnUnits(), 600), nullptr);
  EXPECT_EQ(label->preferredSize(), measured);
  EXPECT_EQ(Text::rasterizations(), rasters + 1);
}

}  // namespace
