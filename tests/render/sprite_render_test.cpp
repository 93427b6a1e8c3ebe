/*
 * Draws one or a few sprites through the fixture's engine and compares single output pixels with
 * the colours the art should give there. A test adds its sprites, changes transform, renderer,
 * camera or material, calls Frame, and only then reads, since changes show from the next frame on.
 * An unscaled "whole" sprite at the origin covers columns 86 to 93 and rows 156 to 163 of the 180
 * x 320 target, which is where the fixed coordinates come from. The sheet tests draw nothing and
 * check how frames, animations and borders are looked up and read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/painter.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/layers.h"
#include "render_fixture.h"

using namespace engine;
using namespace rendertest;

namespace {
constexpr uint32_t kRed = 0xFF0000FF, kBlue = 0x0000FFFF;
// Centres of the sprite's art pixels 2 and 5 (of 0..7) when it sits at the origin, in world units.
constexpr float kLeft = (2.5f - 4.f) / 25.f, kRight = (5.5f - 4.f) / 25.f;
}  // namespace

using SpriteRender = RenderFixture;

TEST_F(SpriteRender, ClearsToTheCameraColourAndDrawsCrispArtPixels) {
  AddSprite("whole", {0, 0, 0});
  Frame();
  EXPECT_EQ(Pixel(0, 0), kBackground);
  // One art pixel is one output pixel here: the halves meet without any blended column.
  EXPECT_EQ(Pixel(kWidth / 2 - 1, kHeight / 2), kRed);
  EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), kBlue);
  EXPECT_EQ(Pixel(kWidth / 2 - 4, kHeight / 2 - 4), kRed) << "top-left corner";
  EXPECT_EQ(Pixel(kWidth / 2 - 5, kHeight / 2), kBackground) << "nothing outside the sprite";
  EXPECT_EQ(Pixel(kWidth / 2 + 4, kHeight / 2), kBackground);
}

TEST_F(SpriteRender, PivotScaleAndCameraPlaceTheSprite) {
  SpriteRenderer* r = AddSprite("dot", {1, 2, 0});  // pivot bottom-left
  r->transform().SetLocalScale({3, 3, 1});          // 2 x 2 art pixels -> 6 x 6 output pixels
  camera_->transform().SetPosition({1, 0, -10});
  Frame();
  // The camera's x of 1 puts world x = 1 in the middle, column 90; two units up is 50 pixels above
  // row 160, so row 110. With its pivot at the bottom left the sprite fills columns 90 to 95 and
  // rows 104 to 109.
  const int x0 = kWidth / 2, yBottom = kHeight / 2 - 50;  // world (1, 2) with the camera at x = 1
  EXPECT_EQ(Pixel(x0, yBottom - 1), kRed);
  EXPECT_EQ(Pixel(x0 + 5, yBottom - 6), kRed);
  EXPECT_EQ(Pixel(x0 + 6, yBottom - 1), kBackground);
  EXPECT_EQ(Pixel(x0 - 1, yBottom - 1), kBackground);
  EXPECT_EQ(Pixel(x0, yBottom), kBackground);
}

TEST_F(SpriteRender, EveryWayOfMirroringSwapsTheHalves) {
  struct Case {
    const char* how;
    Vec3 euler, scale;
    bool flipX;
  } cases[] = {
      {"half turn about y", {0, 180, 0}, {1, 1, 1}, false},
      {"negative x scale", {0, 0, 0}, {-1, 1, 1}, false},
      {"flipX", {0, 0, 0}, {1, 1, 1}, true},
      {"mirrored twice", {0, 180, 0}, {1, 1, 1}, true},
  };
  SpriteRenderer* r = AddSprite("whole", {0, 0, 0});
  for (auto& c : cases) {
    r->transform().SetLocalEulerAngles(c.euler);
    r->transform().SetLocalScale(c.scale);
    r->flipX = c.flipX;
    Frame();
    // A half turn and flipX cancel out. The std::string makes this a comparison of text; two const
    // char* would compare addresses.
    bool swapped = std::string(c.how) != "mirrored twice";
    // kLeft is -0.06 units: 90 - 1.5 = 88.5, cut to column 88, the third art column; kRight gives
    // 91.5, so column 91.
    EXPECT_EQ(PixelAtWorld(kLeft, 0), swapped ? kBlue : kRed) << c.how;
    EXPECT_EQ(PixelAtWorld(kRight, 0), swapped ? kRed : kBlue) << c.how;
  }
}

TEST_F(SpriteRender, QuarterTurnAboutZPutsTheLeftHalfAtTheBottom) {
  SpriteRenderer* r = AddSprite("whole", {0, 0, 0});
  // A turn by 90 degrees is anticlockwise: the point (-0.06, 0) in the red half goes to (0,
  // -0.06), below the centre.
  r->transform().SetLocalEulerAngles({0, 0, 90});
  Frame();
  EXPECT_EQ(PixelAtWorld(0, kLeft), kRed);
  EXPECT_EQ(PixelAtWorld(0, kRight), kBlue);
}

TEST_F(SpriteRender, SortingLayerThenOrderThenDepthDecideWhatIsOnTop) {
  SpriteRenderer* a = AddSprite("whole", {0, 0, 0}, 5);
  SpriteRenderer* b = AddSprite("whole", {0, 0, 0}, 1);
  b->flipX = true;  // b shows blue on the left
  Frame();
  EXPECT_EQ(PixelAtWorld(kLeft, 0), kRed) << "higher order on top, though made first";
  b->SetSortingLayerName("Player");
  Frame();
  EXPECT_EQ(PixelAtWorld(kLeft, 0), kBlue) << "a front layer beats any order";
  b->SetSortingLayerName("Default");
  b->sortingOrder = a->sortingOrder;
  // Larger z is farther from the camera: b at 1 is behind a at 0, until a moves to 2 and b is the
  // nearer.
  b->transform().SetPosition({0, 0, 1});
  Frame();
  EXPECT_EQ(PixelAtWorld(kLeft, 0), kRed) << "same layer and order: the nearer one is on top";
  a->transform().SetPosition({0, 0, 2});
  Frame();
  EXPECT_EQ(PixelAtWorld(kLeft, 0), kBlue);
}

TEST_F(SpriteRender, ColourAlphaAndCullingMaskApply) {
  SpriteRenderer* r = AddSprite("whole", {0, 0, 0});
  r->color = {1, 1, 1, 0.5f};
  Frame();
  uint32_t p = PixelAtWorld(kLeft, 0);
  // Half of the sprite over half of the background: red (255 + 16) / 2 = 135, blue 0 + 48 / 2 =
  // 24, give or take rounding.
  EXPECT_NEAR(Red(p), (255 + 0x10) / 2, 2);
  EXPECT_NEAR(Blue(p), 0x30 / 2, 2);
  r->color = Color::White();
  r->gameObject().SetLayer(Layers::UI);
  // The opaque colour is back by now, so a missing sprite is down to the mask, which has just the
  // UI bit cleared.
  camera_->cullingMask = ~Layers::Mask(Layers::UI);
  Frame();
  EXPECT_EQ(PixelAtWorld(kLeft, 0), kBackground);
}

TEST_F(SpriteRender, GlowGoesFromTheSpriteToItsSilhouetteInTheGlowColour) {
  SpriteRenderer* r = AddSprite("whole", {0, 0, 0});
  auto glow = Material::Load("Materials/Glow");
  ASSERT_NE(glow, nullptr);
  r->SetMaterial(glow);
  glow->SetColor("_Color", {0, 1, 0, 1});
  struct Case {
    float strength;
    uint32_t left, right;
  } cases[] = {{0.f, kRed, kBlue}, {1.f, 0x00FF00FF, 0x00FF00FF}};
  for (auto& c : cases) {
    glow->SetFloat("_GlowStrength", c.strength);
    Frame();
    EXPECT_EQ(PixelAtWorld(kLeft, 0), c.left) << c.strength;
    EXPECT_EQ(PixelAtWorld(kRight, 0), c.right) << c.strength;
  }
  glow->SetFloat("_GlowStrength", 0.5f);
  Frame();
  uint32_t half = PixelAtWorld(kLeft, 0);
  EXPECT_NEAR(Red(half), 128, 3);
  EXPECT_NEAR(Green(half), 128, 3);
  EXPECT_EQ(PixelAtWorld(kLeft - 0.5f, 0), kBackground) << "the silhouette keeps the sprite's outline";
}

TEST_F(SpriteRender, GrayIsADesaturatedCopyNotATint) {
  SpriteRenderer* r = AddSprite("whole", {0, 0, 0});
  r->SetMaterial(Material::Load("Materials/GraySprite"));
  Frame();
  uint32_t left = PixelAtWorld(kLeft, 0), right = PixelAtWorld(kRight, 0);
  // A tint only multiplies, so pure red would keep green and blue at 0. Equal channels show that a
  // grey was worked out instead: 0.299 x 255 is about 76 for red, 0.114 x 255 about 29 for blue.
  EXPECT_EQ(Red(left), Green(left));
  EXPECT_EQ(Green(left), Blue(left));
  EXPECT_NEAR(Red(left), 76, 1) << "luminance of pure red";
  EXPECT_NEAR(Red(right), 29, 1) << "luminance of pure blue";
}

TEST_F(SpriteRender, DissolveEatsPixelsAwayByAFixedNoise) {
  SpriteRenderer* r = AddSprite("whole", {0, 0, 0});
  r->transform().SetLocalScale({1, 1, 1});
  auto dissolve = Material::Load("Materials/Dissolve");
  r->SetMaterial(dissolve);
  // Tells which of the sprite's 64 pixels differ from the background, row by row from the top
  // left, so one index means the same pixel in each result.
  auto visible = [&] {
    std::vector<bool> v;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) v.push_back(Pixel(kWidth / 2 - 4 + x, kHeight / 2 - 4 + y) != kBackground);
    return v;
  };
  auto count = [](const std::vector<bool>& v) { return static_cast<int>(std::count(v.begin(), v.end(), true)); };
  std::vector<std::vector<bool>> shown;
  for (float amount : {0.f, 0.3f, 0.7f, 1.f}) {
    dissolve->SetFloat("_DissolveAmount", amount);
    Frame();
    shown.push_back(visible());
  }
  EXPECT_EQ(count(shown[0]), 64);
  EXPECT_LT(count(shown[1]), 64);
  EXPECT_GT(count(shown[1]), count(shown[2]));
  EXPECT_GT(count(shown[2]), 0);
  EXPECT_EQ(count(shown[3]), 0);
  // The noise is fixed: a pixel gone at one amount stays gone at every larger one.
  for (size_t i = 0; i < 64; ++i)
    if (shown[2][i]) {
      EXPECT_TRUE(shown[1][i]) << i;
    }
}

TEST_F(SpriteRender, MirroredSpritesKeepTheirMaterialEffects) {
  SpriteRenderer* r = AddSprite("whole", {0, 0, 0});
  auto dissolve = Material::Load("Materials/Dissolve");
  dissolve->SetFloat("_DissolveAmount", 0.5f);
  r->SetMaterial(dissolve);
  auto shown = [&] {
    std::vector<uint32_t> v;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) v.push_back(Pixel(kWidth / 2 - 4 + x, kHeight / 2 - 4 + y));
    return v;
  };
  Frame();
  std::vector<uint32_t> facingRight = shown();
  // This turn stays for the rest of the test, so glow and grey below are drawn mirrored too.
  r->transform().SetLocalEulerAngles({0, 180, 0});
  Frame();
  std::vector<uint32_t> facingLeft = shown();
  // The same art pixels are eaten away, only mirrored.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Column x of the first picture is column 7 - x of the second: for x = 0, y = 1 that is
      // index 8 against index 15. Only shown or gone is compared, not the colour.
      uint32_t a = facingRight[static_cast<size_t>(y * 8 + x)], b = facingLeft[static_cast<size_t>(y * 8 + 7 - x)];
      EXPECT_EQ(a == kBackground, b == kBackground) << x << "," << y;
    }
  auto glow = Material::Load("Materials/Glow");
  glow->SetColor("_Color", {0, 1, 0, 1});
  glow->SetFloat("_GlowStrength", 1);
  r->SetMaterial(glow);
  Frame();
  EXPECT_EQ(PixelAtWorld(kLeft, 0), 0x00FF00FFu);
  r->SetMaterial(Material::Load("Materials/GraySprite"));
  Frame();
  EXPECT_NEAR(Red(PixelAtWorld(kLeft, 0)), 29, 1) << "mirrored: blue is on the left, in grey";
}

TEST_F(SpriteRender, MaterialsAreInstancesWithNamedParameters) {
  auto a = Material::Load("Materials/Glow");
  auto b = Material::Load("Materials/Glow");
  ASSERT_TRUE(a && b);
  a->SetFloat("_GlowStrength", 0.7f);
  EXPECT_FLOAT_EQ(a->GetFloat("_GlowStrength"), 0.7f);
  EXPECT_FLOAT_EQ(b->GetFloat("_GlowStrength"), 0.f) << "each load is its own instance";
  EXPECT_EQ(a->kind(), MaterialKind::Glow);
  EXPECT_EQ(Material::Load("Materials/GraySprite")->kind(), MaterialKind::Gray);
  EXPECT_EQ(Material::Load("Materials/Dissolve")->kind(), MaterialKind::Dissolve);
  EXPECT_EQ(Material::Load("Materials/NoSuchThing"), nullptr);
  EXPECT_TRUE(harness_.log().Contains(LogLevel::Warning, "[Material] not found : Materials/NoSuchThing"));
}

TEST_F(SpriteRender, TiledDrawingRepeatsTheSpriteAcrossItsSize) {
  SpriteRenderer* r = AddSprite("dot", {0, 0, 0});
  r->drawMode = SpriteRenderer::DrawMode::Tiled;
  r->size = {8 / 25.f, 2 / 25.f};  // four dots in a row
  Frame();
  // Eight by two pixels hold four 2 x 2 tiles; the pivot at the bottom left puts them in columns
  // 90 to 97 and rows 158 and 159.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Pixel(kWidth / 2 + i, kHeight / 2 - 1), kRed) << i;
  EXPECT_EQ(Pixel(kWidth / 2 + 8, kHeight / 2 - 1), kBackground);
  // Tiles out of sight are not drawn, so the view widens until the whole capped row is in it: 8 output
  // pixels per unit, a tile 0.64 pixels wide, the row starting at the left edge.
  camera_->orthographicSize = 20;
  r->transform().SetPosition({-kWidth / 16.f, 0, 0});
  // At 0.08 units a tile this asks for about 1.25e13 tiles, more than a 32-bit int holds, so the
  // count cannot simply be converted before it is capped.
  r->size = {1e12f, 2 / 25.f};
  Frame();
  EXPECT_EQ(render().painter()->drawCalls(), 256) << "a huge area is capped at 256 tiles a row";
  EXPECT_EQ(Pixel(160, kHeight / 2 - 1), kRed);
  EXPECT_EQ(Pixel(170, kHeight / 2 - 1), kBackground) << "256 tiles end at 164 pixels";
}

TEST(SpriteSheets, ReferencesResolveFramesAnimationsAndWholeImages) {
  Harness h;
  // The first call registers the sheet under "Test/Halves"; loading it by name works only after
  // that.
  const SpriteSheet* sheet = rendertest::TestSheet();
  EXPECT_EQ(Sprites::Load("Test/Halves#dot"), sheet->Frame("dot"));
  EXPECT_EQ(Sprites::Load("Test/Halves"), sheet->frames().front().get()) << "no '#': the first frame";
  EXPECT_EQ(Sprites::Load("Test/Halves#nope"), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Sprites] frame not found : Test/Halves#nope"));
  EXPECT_EQ(Sprites::Load("Sprites/Nowhere/Nothing"), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Sprites] not found : Sprites/Nowhere/Nothing"));

  // The shipped coin sheet: frames, pivot, and its spin animation.
  const Sprite* coin = Sprites::Load("Sprites/Items/Coin#coin0");
  ASSERT_NE(coin, nullptr);
  EXPECT_FLOAT_EQ(coin->pixelsPerUnit, 25.f);
  EXPECT_EQ(coin->canvasSize().x, coin->w * 4.f);
  // '@' picks an animation where '#' picks a frame. Its frames point at the sheet's own sprites,
  // so the first one is the very coin loaded above.
  const SpriteAnimation* spin = Sprites::LoadAnimation("Sprites/Items/Coin@spin");
  ASSERT_NE(spin, nullptr);
  EXPECT_FALSE(spin->frames.empty());
  EXPECT_EQ(spin->frames.front(), coin);
}

TEST(SpriteSheets, BadSidecarsFallBackToTheWholeImage) {
  Harness h;
  struct Case {
    const char* name;
    const char* sidecar;
    int frames;
  } cases[] = {
      {"Test/Broken", "{not json", 1},
      {"Test/NoFrames", R"({"pixelsPerUnit": 25})", 1},
      {"Test/OutOfBounds", R"({"frames": {"big": {"x": 2, "y": 0, "w": 50, "h": 50}}})", 1},
      {"Test/FarOutside", R"({"frames": {"far": {"x": 2147483000, "y": 2147483000, "w": 2000, "h": 2000}}})", 1},
  };
  for (auto& c : cases) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    const SpriteSheet* sheet = Sprites::Register(c.name, s, c.sidecar);
    ASSERT_EQ(static_cast<int>(sheet->frames().size()), c.frames) << c.name;
    const Sprite& f = *sheet->frames().front();
    // Written as x <= 4 - w rather than x + w <= 4: with the last case's numbers, 2147483000 +
    // 2000 goes past the largest 32-bit int, 2147483647.
    EXPECT_LE(f.x, 4 - f.w) << c.name << ": a frame never reaches outside its image";
    EXPECT_LE(f.y, 4 - f.h) << c.name;
  }
  // Unreadable JSON is logged as an error, a single frame outside the image only as a warning;
  // either way the sheet still has one usable frame.
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[Sprites] bad sheet description : Test/Broken"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Sprites] frame outside its sheet : Test/OutOfBounds#big"));
}

TEST(SpriteSheetFormat, SliceBordersAreReadLeftTopRightBottom) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  const SpriteSheet* sheet = Sprites::Register(
      "Test/Borders", s, R"({"frames": {"panel": {"x":0,"y":0,"w":16,"h":16,"border":[1,2,3,4]}}})");
  const Sprite* panel = sheet->Frame("panel");
  ASSERT_NE(panel, nullptr);
  // Kept as left, bottom, right, top.
  EXPECT_EQ(panel->border[0], 1);
  // The four values differ, so two sides swapped would show: the description's last value, bottom
  // 4, is kept second, and its top, 2, is kept last.
  EXPECT_EQ(panel->border[1], 4);
  EXPECT_EQ(panel->border[2], 3);
  EXPECT_EQ(panel->border[3], 2);
}
