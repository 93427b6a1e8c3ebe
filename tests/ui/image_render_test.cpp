/*
 * Draws images and buttons through a headless harness into an offscreen target and compares the
 * pixels read back, packed as 0xRRGGBBAA, with positions worked out by hand. A test builds nodes
 * under the canvas, steps the harness so that a frame is drawn, and then reads the target; a later
 * change to a node needs another step to show. The canvas is 720 x 1280 units, so at the fixture's
 * target size one unit is one pixel.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/backend/headless/harness.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kBlack = 0x000000FF;

// 6 x 6 with a 2-pixel nine-slice border: red corners, green edges, blue centre.
const Sprite* SlicedSprite() {
  // The static lambda runs once per process, so the sheet is registered a single time and later
  // calls return the same sprite.
  static const Sprite* sprite = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 6, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) {
        // ex and ey mark the two outer columns and rows: pixel (0, 0) has both and is red, (3, 0)
        // has one and is green, (3, 3) has neither and is blue.
        bool ex = x < 2 || x >= 4, ey = y < 2 || y >= 4;
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = ex && ey ? 255 : 0;
        p[1] = ex != ey ? 255 : 0;
        p[2] = !ex && !ey ? 255 : 0;
        p[3] = 255;
      }
    return Sprites::Register("Test/Sliced", s,
                             R"({"frames": {"panel": {"x":0,"y":0,"w":6,"h":6,"border":[2,2,2,2]}}})")
        ->Frame("panel");
  }();
  return sprite;
}

class ImageRender : public ::testing::Test {
 protected:
  ImageRender() {
    target = OffscreenTarget::Create(720, 1280);
    h.engine().GetSubsystem<RenderSystem>().SetTarget(target->renderer());
    canvas = MakeCanvas();
  }
  // Members are destroyed in reverse order, target before h, so the render system must let go of
  // the renderer here, while both still exist.
  ~ImageRender() override { h.engine().GetSubsystem<RenderSystem>().SetTarget(nullptr); }
  Harness h;
  std::unique_ptr<OffscreenTarget> target;
  GameObject* canvas;
};

}  // namespace

TEST_F(ImageRender, SlicedImagesKeepTheirCornersAndStretchTheRest) {
  // 120 x 80 units at the centre: output x 300..419, y 600..679; one PNG pixel is four units.
  auto* image = MakeNode<Image>("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {120, 80})->GetComponent<Image>();
  image->sprite = SlicedSprite();
  image->type = Image::Type::Sliced;
  h.Step();
  // The probes sit on both sides of the borders: 2 border pixels of 4 units make corners of 8, so
  // 307 is the last corner column and 309 is already past it, while 299, 420 and 680 lie one pixel
  // outside.
  struct Probe {
    int x, y;
    uint32_t colour;
  } probes[] = {
      {300, 600, kRed}, {307, 607, kRed}, {419, 679, kRed},  // 8 x 8 corners
      {309, 609, kBlue}, {360, 640, kBlue},                   // a wide centre
      {360, 602, kGreen}, {302, 640, kGreen}, {417, 640, kGreen},
      {299, 640, kBlack}, {420, 640, kBlack}, {360, 680, kBlack},
  };
  for (auto& p : probes) EXPECT_EQ(target->Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  // The border no longer counts: (315, 640) is 15 units in, sprite column 0 at 20 units each, and
  // 40 down, row 3 at about 13.3 units each, which is green. Sliced, the same point was in the
  // blue centre.
  image->type = Image::Type::Simple;
  h.Step();
  EXPECT_EQ(target->Pixel(315, 640), kGreen) << "simple: the whole sprite stretched, 20 units per PNG pixel";
}

// A layered panel is drawn from its layer in one copy once it keeps still, and looks as its nine pieces
// do, also in the frame it moves or changes size and in the one that draws its layer again.
TEST_F(ImageRender, ALayeredPanelLooksAsItsPiecesDoStillOrMoving) {
  GameObject* node = MakeNode<Image>("Panel", canvas, {0.5f, 0.5f}, {0, 0}, {120, 80});
  auto* image = node->GetComponent<Image>();
  image->sprite = SlicedSprite();
  image->type = Image::Type::Sliced;
  image->layered = true;
  auto* rect = node->GetComponent<RectTransform>();
  Painter& painter = *h.engine().GetSubsystem<RenderSystem>().painter();
  auto picture = [&] {
    std::vector<uint32_t> p(static_cast<size_t>(720) * 1280);
    for (int y = 0; y < 1280; ++y)
      for (int x = 0; x < 720; ++x) p[static_cast<size_t>(y) * 720 + x] = target->Pixel(x, y);
    return p;
  };
  struct Look {
    Vec2 position, size;
  } looks[] = {{{0, 0}, {120, 80}}, {{10.5f, -3.25f}, {120, 80}}, {{10.5f, -3.25f}, {200, 44}}, {{-7, 100}, {36, 300}}};
  for (const Look& look : looks) {
    rect->SetAnchoredPosition(look.position);
    rect->sizeDelta = look.size;
    h.Step();
    // The three pictures follow the layer: the frame of the change, the next one, in which the
    // layer is drawn, and a third that copies it.
    const std::vector<uint32_t> changed = picture();
    h.Step();
    const std::vector<uint32_t> drawnIntoLayer = picture();
    h.Step();
    const std::vector<uint32_t> still = picture();
    // Read before the next step, since the count belongs to the last frame: nine pieces against
    // one copy differ by eight, and anything else in the frame cancels out.
    const int layerCalls = painter.drawCalls();
    image->layered = false;
    h.Step();
    const std::vector<uint32_t> pieces = picture();
    EXPECT_EQ(layerCalls + 8, painter.drawCalls()) << look.position.x << ": one copy instead of nine";
    image->layered = true;
    EXPECT_TRUE(changed == pieces) << look.position.x << ": the frame it changed";
    EXPECT_TRUE(drawnIntoLayer == pieces) << look.position.x << ": the frame its layer was drawn";
    EXPECT_TRUE(still == pieces) << look.position.x << ": drawn from its layer";
  }
}

TEST_F(ImageRender, PlainImagesFillTheirRectangleAndFadeWithTheirGroup) {
  auto* dim = MakeNode<Image>("Dim", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0})->GetComponent<Image>();
  dim->GetComponent<RectTransform>()->Stretch();
  dim->color = {1, 1, 1, 1};
  h.Step();
  EXPECT_EQ(target->Pixel(0, 0), 0xFFFFFFFF);
  EXPECT_EQ(target->Pixel(719, 1279), 0xFFFFFFFF);
  // The group sits on the canvas, above the image: white at alpha 0.5 over black gives about 127.5
  // in the red byte.
  canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;
  h.Step();
  EXPECT_NEAR(static_cast<int>(target->Pixel(10, 10) >> 24), 128, 2);
}

TEST_F(ImageRender, APressedButtonIsDrawnLowerAndDarker) {
  // 200 x 100 at the centre covers rows 590 to 689, and the 20 x 20 icon rows 630 to 649; pressing
  // shifts both by 4 rows.
  GameObject* b = MakeNode<Image, Button>("Ok", canvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
  MakeNode<Image>("Icon", b, {0.5f, 0.5f}, {0, 0}, {20, 20})->GetComponent<Image>()->color = {1, 0, 0, 1};
  h.Step();
  EXPECT_EQ(target->Pixel(360, 590), 0xFFFFFFFF) << "top row of the face";
  EXPECT_EQ(target->Pixel(360, 630), kRed) << "top row of the icon";
  h.Press({360, 640});
  h.Step();
  EXPECT_EQ(target->Pixel(360, 590), kBlack) << "moved down by a pixel of art (4 units)";
  uint32_t face = target->Pixel(360, 594);
  EXPECT_NEAR(static_cast<int>(face >> 24), 199, 2) << "darker";
  EXPECT_EQ(target->Pixel(360, 634), kRed) << "the label moves with it and keeps its colour";
  b->GetComponent<Button>()->interactable = false;
  h.Release();
  h.Step();
  // Back up, and greyed out while not interactable: 0.62 grey at 0.75 alpha over black.
  EXPECT_NEAR(static_cast<int>(target->Pixel(360, 590) >> 24), 118, 3);
  EXPECT_EQ(target->Pixel(360, 590), target->Pixel(360, 594));
}

TEST_F(ImageRender, APressedSpriteShowsOnlyWhilePressedEvenOnAPlainImage) {
  GameObject* b = MakeNode<Image, Button>("Plain", canvas, {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto* image = b->GetComponent<Image>();
  b->GetComponent<Button>()->pressedSprite = SlicedSprite();
  h.Press({360, 640});
  h.Step();
  const uint32_t centre = target->Pixel(360, 644);
  // Shifting by 16 leaves the red and green bytes, so one comparison covers both; blue gets a
  // loose bound because a pressed button is darkened.
  EXPECT_EQ(centre >> 16, 0u) << "the pressed sprite's blue centre, no red or green";
  EXPECT_GT((centre >> 8) & 0xFF, 150u);
  EXPECT_EQ(image->sprite, nullptr) << "the image keeps its own (empty) sprite";
  h.Release();
  h.Step();
  EXPECT_EQ(target->Pixel(360, 640), 0xFFFFFFFF) << "released: a plain white rectangle again";
}

TEST(ImageRenderScaled, ASlicedImageAtAFractionalScaleHasNoSeams) {
  // A phone-sized window: 0.5625 output pixels per unit, so the pieces' edges fall between pixels.
  HarnessOptions o;
  // 405 / 720 is 0.5625, so an 8-unit corner becomes 4.5 pixels and the 333.3-unit width about
  // 187.5.
  o.screenWidth = 405;
  o.screenHeight = 720;
  Harness h(o);
  auto target = OffscreenTarget::Create(405, 720);
  h.engine().GetSubsystem<RenderSystem>().SetTarget(target->renderer());
  GameObject* canvas = MakeCanvas();
  for (Vec2 position : {Vec2{3.3f, 7.7f}, Vec2{-41.9f, 120.45f}, Vec2{0.9f, -0.7f}}) {
    auto* image = MakeNode<Image>("Panel", canvas, {0.5f, 0.5f}, position, {333.3f, 217.7f})->GetComponent<Image>();
    image->sprite = SlicedSprite();
    image->type = Image::Type::Sliced;
    h.Step();
    // The bounds start inside out, so the first lit pixel sets all four; if nothing is drawn, left
    // stays 405 and right -1, and the assertion below fails.
    int left = 405, right = -1, top = 720, bottom = -1;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 405; ++x)
        if (target->Pixel(x, y) != kBlack) {
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_LT(left, right);
    int holes = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) holes += target->Pixel(x, y) == kBlack;
    EXPECT_EQ(holes, 0) << "at " << position.x << "," << position.y << ": the background shows between the pieces";
    // Removed before the next position is drawn, or two panels would share the bounds and the
    // black between them would count as holes.
    GameObject::Destroy(&image->gameObject());
    h.Step();
  }
  h.engine().GetSubsystem<RenderSystem>().SetTarget(nullptr);
}
