/*
 * Checks labels in two ways: by the pixels they leave in an offscreen target, and by the lines and
 * sizes their layout gives without drawing. The drawing tests share a fixture whose target is half
 * the canvas size, set up labels, step the harness and then count lit or coloured pixels in a box.
 * The layout tests build their own harness and canvas, call preferredSize and then read the lines.
 * Rasterisations are counted in a static counter, so tests compare it with a value noted earlier
 * and not with a fixed number.
 */
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/text_encoding.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/resources.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

// The game's font names when the resource folder has them, else the Debian files they come from.
std::string FontOr(const char* resource, const char* system) {
  return Resources::Exists(resource, {".ttf", ".ttc", ".otf"}) ? resource : system;
}
// These names are set during static initialisation, before a test builds its Harness, so FontOr
// has to work without one.
const std::string kKorean = FontOr("Fonts/BMHANNA_11yrs_ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf");
const std::string kJapanese = FontOr("Fonts/cinecaption226", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf");
const std::string kRussian = FontOr("Fonts/Russian", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

std::u32string CodePoints(const std::string& s) { return engine::text::Utf8ToCodePoints(s); }

class TextRender : public ::testing::Test {
 protected:
  // Static, because the constructor calls it to build h before the other members exist. 360 x 640
  // is half the canvas's 720 x 1280, so 40 units of font come out as 20 pixels.
  static HarnessOptions Small() {
    HarnessOptions o;
    o.screenWidth = 360;
    o.screenHeight = 640;
    return o;
  }
  TextRender() : h(Small()) {
    target = OffscreenTarget::Create(360, 640);
    h.engine().GetSubsystem<RenderSystem>().SetTarget(target->renderer());
    canvas = MakeCanvas();
  }
  ~TextRender() override { h.engine().GetSubsystem<RenderSystem>().SetTarget(nullptr); }

  // Anchored at the canvas centre with y pointing up, unlike the rows Ink reads, which count down
  // from the top. The label is drawn at the next step, so a test can still change the returned
  // Text before that.
  Text* Label(const std::string& name, Vec2 position, Vec2 size, const std::string& font, const std::string& text) {
    GameObject* g = MakeNode<Text>(name, canvas, {0.5f, 0.5f}, position, size);
    auto* t = g->GetComponent<Text>();
    t->font = font;
    t->text = text;
    t->fontSize = 40;
    return t;
  }
  // Lit pixels (brighter than the black clear) within a screen-space box (x, y from the top-left).
  int Ink(int x0, int y0, int w, int h, int* minX = nullptr, int* maxX = nullptr) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if ((target->Pixel(x, y) >> 24) > 100) {
          ++n;
          // The bounds are only widened, so callers seed minX high and maxX low; with no ink they
          // keep those seeds.
          if (minX) *minX = std::min(*minX, x);
          if (maxX) *maxX = std::max(*maxX, x);
        }
    return n;
  }

  Harness h;
  std::unique_ptr<OffscreenTarget> target;
  GameObject* canvas;
};

}  // namespace

TEST_F(TextRender, FourLanguagesDrawWithGlyphsTheirFontsReallyHave) {
  struct Case {
    const char* language;
    std::string font, text;
  } cases[] = {
      {"Korean", kKorean, "하늘 끝까지"},
      {"English", kKorean, "Skyrung 100F"},
      {"Japanese", kJapanese, "てっぺんへ"},
      {"Russian", kRussian, "Вершина"},
  };
  float y = 240;
  for (auto& c : cases) {
    Label(c.language, {0, y}, {700, 100}, c.font, c.text)->color = Color::White();
    TTF_Font* f = Fonts::Get(c.font, 20);
    ASSERT_NE(f, nullptr) << c.font;
    // A font without a glyph can still draw a placeholder box, which Ink would count, so the font
    // itself is asked.
    for (char32_t cp : CodePoints(c.text)) EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << c.language << " U+" << std::hex << static_cast<uint32_t>(cp);
    y -= 160;
  }
  h.Step();
  // Each label's band (canvas y 240, 80, -80, -240; half scale) holds real ink, and the bands between stay dark.
  for (int i = 0; i < 4; ++i) {
    // Turns canvas y, upwards, into a screen row, downwards, at half scale: i = 1 gives 320 - 80 /
    // 2 = 280, and i = 3 gives 320 + 240 / 2 = 440.
    int centre = 320 - (240 - 160 * i) / 2;
    EXPECT_GT(Ink(0, centre - 20, 360, 40), 150) << cases[i].language;
  }
  // The first label's rectangle is 50 pixels high around row 200 and starts at row 175, so rows 0
  // to 149 must be dark.
  EXPECT_EQ(Ink(0, 0, 360, 150), 0);
}

TEST_F(TextRender, LabelsThatDoNotChangeAreNotRasterisedAgain) {
  std::vector<Text*> labels;
  for (int i = 0; i < 30; ++i)
    labels.push_back(Label("L" + std::to_string(i), {0, 600.f - i * 40}, {600, 40}, kKorean, "Floor " + std::to_string(i)));
  h.Step();
  // The baseline is taken after the first step, which has to rasterise the new labels once.
  const int64_t first = Text::rasterizations();
  h.Step(10);
  EXPECT_EQ(Text::rasterizations(), first) << "ten more frames, no label changed";
  // Colour, alpha and movement are applied when drawing.
  labels[0]->color = {1, 0, 0, 0.5f};
  labels[1]->SetAlpha(0.1f);
  labels[2]->transform().SetLocalScale({1.5f, 1.5f, 1});
  labels[3]->GetComponent<RectTransform>()->SetAnchoredPosition({50, 0});
  h.Step(3);
  EXPECT_EQ(Text::rasterizations(), first);
  struct Change {
    const char* what;
    void (*apply)(Text&);
  } changes[] = {
      {"text", [](Text& t) { t.text = "Floor 99"; }},
      {"size", [](Text& t) { t.fontSize = 52; }},
      {"font", [](Text& t) { t.font = kRussian; }},
      {"bold", [](Text& t) { t.bold = true; }},
  };
  int64_t before = Text::rasterizations();
  for (auto& c : changes) {
    // The changes pile up on the same label, so each must add exactly one to the last baseline,
    // although three frames are drawn.
    c.apply(*labels[5]);
    h.Step(3);
    EXPECT_EQ(Text::rasterizations(), before + 1) << c.what << " rasterises once";
    before = Text::rasterizations();
  }
  // Setting the same text again is no change.
  labels[5]->text = std::string("Floor ") + "99";
  h.Step();
  EXPECT_EQ(Text::rasterizations(), before);
}

TEST_F(TextRender, AlignmentPutsTheInkAtTheChosenSide) {
  Text* left = Label("Left", {0, 200}, {600, 80}, kKorean, "Hi");
  left->alignment = TextAnchor::MiddleLeft;
  Text* right = Label("Right", {0, -200}, {600, 80}, kKorean, "Hi");
  right->alignment = TextAnchor::MiddleRight;
  h.Step();
  int lmin = 9999, lmax = -1, rmin = 9999, rmax = -1;
  // Canvas y 200 is row 320 - 100 = 220, so this band is rows 200 to 239; the right-aligned label
  // lies as far below the middle.
  ASSERT_GT(Ink(0, 320 - 100 - 20, 360, 40, &lmin, &lmax), 0);
  ASSERT_GT(Ink(0, 320 + 100 - 20, 360, 40, &rmin, &rmax), 0);
  // The rectangles span screen x 30..330.
  EXPECT_LT(lmin, 40);
  EXPECT_GT(lmax, 30);
  // The ink must end within 12 pixels of the edge at 330, and the next check keeps it from running
  // past that edge.
  EXPECT_GT(rmax, 318);
  EXPECT_LT(rmax, 331);
}

TEST_F(TextRender, OutlinesAreDrawnUnderTheFillAndFollowTheirColours) {
  // White text on a mid-grey panel: only an outline puts dark pixels there.
  auto* panel = MakeNode<Image>("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {720, 1280})->GetComponent<Image>();
  // Half grey is about 128, between the dark and white limits, and its blends with white are
  // lighter still, so antialiased edges do not count as dark.
  panel->color = {0.5f, 0.5f, 0.5f, 1};
  Text* t = Label("Score", {0, 0}, {600, 120}, kKorean, "128F");
  t->color = Color::White();
  // Counts over the label's own rectangle: 600 x 120 units at half scale are columns 30 to 329 and
  // rows 290 to 349.
  auto count = [&](uint32_t (*classify)(uint32_t)) {
    int n = 0;
    for (int y = 290; y < 350; ++y)
      for (int x = 30; x < 330; ++x) n += classify(target->Pixel(x, y)) != 0;
    return n;
  };
  // Pixels are packed 0xRRGGBBAA: dark and white look at the red and blue bytes, red at the red
  // and green ones.
  auto dark = [](uint32_t p) -> uint32_t { return (p >> 24) < 40 && ((p >> 8) & 0xFF) < 40; };
  auto red = [](uint32_t p) -> uint32_t { return (p >> 24) > 200 && ((p >> 16) & 0xFF) < 60; };
  auto white = [](uint32_t p) -> uint32_t { return (p >> 24) > 240 && ((p >> 8) & 0xFF) > 240; };
  h.Step();
  EXPECT_EQ(count(dark), 0);
  EXPECT_GT(count(white), 50);
  t->outlineWidth = 6;
  h.Step();
  EXPECT_GT(count(dark), 50);
  EXPECT_GT(count(white), 50) << "the fill stays on top";
  // Noted with the outline already drawn, so the colour change alone accounts for the one more;
  // the fade below must leave the count there.
  const int64_t before = Text::rasterizations();
  t->outlineColor = {1, 0, 0, 1};
  h.Step();
  EXPECT_EQ(Text::rasterizations(), before + 1) << "an outlined label bakes its colours";
  EXPECT_GT(count(red), 50);
  t->SetAlpha(0.5f);
  h.Step();
  EXPECT_EQ(Text::rasterizations(), before + 1) << "but fades without rasterising";
}

TEST(TextLayout, WrapsWhereTheLanguageAllowsAndAtLineBreaks) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  struct Case {
    const char* what;
    std::string font, text;
    float width;
    bool wrap;
    // 0 stands for more than one line, the number left open. An empty line counts too, so the text
    // with a doubled break has 4.
    int lines;
    std::vector<std::string> exact = {};
  } cases[] = {
      {"fits", kKorean, "Coins", 600, true, 1},
      {"explicit breaks", kKorean, "one\ntwo\n\nfour", 600, true, 4},
      {"wraps at spaces", kKorean, "climb the tower to the very top", 200, true, 0},
      {"no wrapping", kKorean, "climb the tower to the very top", 200, false, 1},
      {"Japanese without spaces", kJapanese, "てっぺんまでのぼろうよみんなで", 200, true, 0},
      {"one long word still breaks", kKorean, "Supercalifragilisticexpialidocious", 150, true, 0},
      // A greedy fill would leave "sky!" alone on the second line.
      {"balanced English", kKorean, "Hi, I'm Pelko! Let's climb all the way to the sky!", 560, true, 2,
       {"Hi, I'm Pelko! Let's climb", "all the way to the sky!"}},
      // Greedy breaking put the exclamation mark alone at the start of a line.
      {"a closing mark stays with its word", kJapanese, "やあ、ぼくはペルコ！いっしょに空までのぼろう！", 340, true, 3,
       {"やあ、ぼくは", "ペルコ！いっしょに", "空までのぼろう！"}},
      // Japanese breaks between phrases, and the digits go with their counter.
      {"Japanese phrases", kJapanese, "100階をめざしてのぼろう！", 400, true, 2, {"100階を", "めざしてのぼろう！"}},
      {"Korean words stay whole", kKorean, "새로운 층을 8개 오르면 다음 미사일을 날려 버려요.", 480, true, 2,
       {"새로운 층을 8개 오르면", "다음 미사일을 날려 버려요."}},
  };
  for (auto& c : cases) {
    GameObject* g = MakeNode<Text>(c.what, canvas, {0.5f, 0.5f}, {0, 0}, {c.width, 400});
    auto* t = g->GetComponent<Text>();
    t->font = c.font;
    t->fontSize = 40;
    t->text = c.text;
    t->wrap = c.wrap;
    // Measuring lays the text out, so the lines can be read without a step.
    Vec2 size = t->preferredSize();
    if (!c.exact.empty()) {
      std::vector<std::string> lines;
      for (int i = 0; i < t->lineCount(); ++i) lines.emplace_back(t->lineText(i));
      EXPECT_EQ(lines, c.exact) << c.what;
    }
    if (c.lines > 0) {
      EXPECT_EQ(t->lineCount(), c.lines) << c.what;
    } else {
      EXPECT_GT(t->lineCount(), 1) << c.what;
    }
    if (c.wrap) {
      // One unit of slack is allowed; unwrapped text may run past its rectangle and is not
      // checked.
      EXPECT_LE(size.x, c.width + 1) << c.what << ": no line is wider than the rectangle";
    }
  }
}

TEST(TextLayout, KoreanBreaksBetweenWordsAndJapaneseBetweenCharacters) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  auto* t = MakeNode<Text>("Korean", canvas, {0.5f, 0.5f}, {0, 0}, {260, 400})->GetComponent<Text>();
  t->font = kKorean;
  t->text = "하늘 끝까지 올라가자 친구들아";
  t->preferredSize();
  ASSERT_GT(t->lineCount(), 1);
  std::string joined;
  for (int i = 0; i < t->lineCount(); ++i) {
    std::string line(t->lineText(i));
    // Asserted because front and back are undefined on an empty string.
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.front(), ' ') << line;
    EXPECT_NE(line.back(), ' ') << line;
    // The space at a break belongs to neither line, so joining puts one back; a word split in two
    // would gain a space and no longer match.
    joined += (i ? " " : "") + line;
  }
  EXPECT_EQ(joined, t->text) << "lines joined by single spaces give the text back: no word was split";

  auto* j = MakeNode<Text>("Japanese", canvas, {0.5f, 0.5f}, {0, 0}, {200, 400})->GetComponent<Text>();
  j->font = kJapanese;
  j->text = "てっぺんまでのぼろうよみんなで";
  j->preferredSize();
  std::string all;
  // This text has no spaces, so its lines are joined directly.
  for (int i = 0; i < j->lineCount(); ++i) all += j->lineText(i);
  EXPECT_GT(j->lineCount(), 1);
  EXPECT_EQ(all, j->text) << "nothing lost or doubled at the breaks";
}

TEST(TextLayout, MissingFontsAndEmptyTextDrawNothingAndWarnOnce) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  auto* a = MakeNode<Text>("A", canvas, {0.5f, 0.5f}, {0, 0}, {300, 80})->GetComponent<Text>();
  a->font = "Fonts/DoesNotExist";
  a->text = "x";
  auto* b = MakeNode<Text>("B", canvas, {0.5f, 0.5f}, {0, 0}, {300, 80})->GetComponent<Text>();
  b->font = "Fonts/DoesNotExist";
  b->text = "y";
  // Both labels are measured before the log is read: two of them missing the same font must leave
  // a single warning.
  EXPECT_EQ(a->preferredSize(), Vec2());
  EXPECT_EQ(b->preferredSize(), Vec2());
  int warnings = 0;
  for (auto& line : h.log().lines()) warnings += line.message == "[Font] not found : Fonts/DoesNotExist";
  EXPECT_EQ(warnings, 1);
  // With a font that loads, the zero size comes from the empty text alone.
  a->font = kKorean;
  a->text = "";
  EXPECT_EQ(a->preferredSize(), Vec2());
}

TEST(TextLayout, ABreakOfTheTextStaysAndInvisibleMarksTakeNoRoom) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  auto* t = MakeNode<Text>("breaks", canvas, {0.5f, 0.5f}, {0, 0}, {600, 600})->GetComponent<Text>();
  t->font = kKorean;
  t->fontSize = 40;
  t->text = "Random\nTap to start";
  t->preferredSize();
  ASSERT_EQ(t->lineCount(), 2);
  EXPECT_EQ(t->lineText(0), "Random");
  EXPECT_EQ(t->lineText(1), "Tap to start");
  t->text = "Tap";
  const float plain = t->preferredSize().x;
  // The literal is split because a hex escape takes in all hex digits that follow: without the
  // split, the a of "ap" would become part of the last byte.
  t->text = "T\xE2\x80\x8B" "ap";  // a zero-width space inside
  EXPECT_FLOAT_EQ(t->preferredSize().x, plain);
}
