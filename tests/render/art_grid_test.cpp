// The world drawn on the art's own grid and scaled up: a 360 x 640 output showing 12.8 units, so every
// art pixel is a 2 x 2 block of output pixels, while the interface draws at full resolution on top.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backend/headless/harness.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "render_fixture.h"
#include "sdl_allocations.h"

using namespace engine;
using rendertest::kBackground;
using rendertest::TestSheet;

namespace {

constexpr int kOut = 2;  // output pixels per art pixel
constexpr int kW = rendertest::kWidth * kOut, kH = rendertest::kHeight * kOut;
constexpr uint32_t kRed = 0xFF0000FF, kBlue = 0x0000FFFF;

class ArtGrid : public ::testing::Test {
 protected:
  ArtGrid() : harness_(Options()) {
    target_ = OffscreenTarget::Create(kW, kH);
    render().SetTarget(target_->renderer());
    GameObject* cam = GameObject::Create("Camera", nullptr, false);
    camera_ = cam->AddComponent<Camera>();
    camera_->orthographicSize = rendertest::kHeight / 25.f / 2.f;
    camera_->backgroundColor = Color::FromRgba8(0x10, 0x20, 0x30);
    cam->SetActive(true);
  }
  ~ArtGrid() override { render().SetTarget(nullptr); }
  static HarnessOptions Options() {
    HarnessOptions o;
    o.screenWidth = kW;
    o.screenHeight = kH;
    return o;
  }
  RenderSystem& render() { return harness_.engine().GetSubsystem<RenderSystem>(); }
  SpriteRenderer* AddSprite(const char* frame, Vec3 at) {
    GameObject* g = GameObject::Create(frame, nullptr, false);
    g->transform().SetPosition(at);
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = TestSheet()->Frame(frame);
    g->SetActive(true);
    return r;
  }
  GameObject* AddCanvas() {
    GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
    canvas->AddComponent<Canvas>();
    canvas->SetActive(true);
    return canvas;
  }
  // A 60-unit label on a canvas of its own.
  Text* AddLabel(const char* text, Vec2 size) {
    GameObject* g = GameObject::Create("Label", &AddCanvas()->transform(), false);
    g->AddComponent<RectTransform>()->sizeDelta = size;
    auto* label = g->AddComponent<Text>();
    label->text = text;
    label->fontSize = 60;
    g->SetActive(true);
    return label;
  }
  uint32_t Pixel(int x, int y) { return target_->Pixel(x, y); }
  // Frames as a window draws them, each shown when done.
  void WindowFrames(Painter& painter, int frames) {
    for (int i = 0; i < frames; ++i) {
      harness_.Step();
      painter.FinishFrame();
    }
  }
  // A green dot put straight on the output, where only a frame drawn there paints over it; its pixel.
  uint32_t Mark(Painter& painter, int x, int y) {
    SDL_SetRenderDrawColor(painter.renderer(), 0, 255, 0, 255);
    SDL_RenderDrawPoint(painter.renderer(), x, y);
    return Pixel(x, y);
  }
  // Every pixel of the output, row by row.
  std::vector<uint32_t> Picture() {
    std::vector<uint32_t> p(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) p[static_cast<size_t>(y) * kW + x] = Pixel(x, y);
    return p;
  }
  // Pixels of the output unlike `picture`, leaving out the one at `skip` if given.
  int Differing(const std::vector<uint32_t>& picture, SDL_Point skip = {-1, -1}) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if ((x != skip.x || y != skip.y) && Pixel(x, y) != picture[static_cast<size_t>(y) * kW + x]) ++n;
    return n;
  }
  // The first output column in row `y` from the left that is `color`, or -1.
  int FirstColumn(int y, uint32_t color) {
    for (int x = 0; x < kW; ++x)
      if (Pixel(x, y) == color) return x;
    return -1;
  }

  Harness harness_;
  std::unique_ptr<OffscreenTarget> target_;
  Camera* camera_ = nullptr;
};

TEST_F(ArtGrid, EveryArtPixelIsOneBlockOfOutputPixels) {
  // A third of an art pixel off the grid: the sprite still lands on whole blocks.
  AddSprite("whole", {0.33f / 25.f, 0.2f / 25.f, 0});
  harness_.Step();
  ASSERT_TRUE(render().painter() != nullptr);
  const int left = FirstColumn(kH / 2, kRed);
  ASSERT_GE(left, 0);
  EXPECT_EQ(left % kOut, 0);
  EXPECT_EQ(FirstColumn(kH / 2, kBlue) - left, 4 * kOut) << "four red art pixels, then blue";
  for (int y = kH / 2 - 12; y < kH / 2 + 12; y += kOut)
    for (int x = left - 4; x < left + 20; x += kOut) {
      const uint32_t p = Pixel(x, y);
      EXPECT_EQ(Pixel(x + 1, y), p) << x << "," << y;
      EXPECT_EQ(Pixel(x, y + 1), p) << x << "," << y;
      EXPECT_EQ(Pixel(x + 1, y + 1), p) << x << "," << y;
    }
}

TEST_F(ArtGrid, ThingsAtRestKeepTheirSpacingWhileTheCameraGlides) {
  // Ten and a half art pixels apart: rounded one by one against a camera between pixels, the gap would
  // flicker between ten and eleven.
  AddSprite("whole", {-1, 0, 0});
  AddSprite("whole", {-1 + 10.5f / 25.f, 2, 0});
  int gap = -1;
  for (int step = 0; step < 12; ++step) {
    camera_->transform().SetPosition({0.1f * static_cast<float>(step) / 25.f, 0, -10});
    harness_.Step();
    const int a = FirstColumn(kH / 2, kRed), b = FirstColumn(kH / 2 - 2 * 25 * kOut, kRed);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(a % kOut, 0) << "step " << step;
    if (gap < 0) gap = b - a;
    EXPECT_EQ(b - a, gap) << "step " << step;
  }
}

TEST_F(ArtGrid, InterfaceTextIsDrawnAtTheOutputsOwnResolution) {
  AddLabel("Skyrung 1234567890", {700, 200});
  harness_.Step();
  // Glyph edges are smoothed per output pixel: somewhere a 2 x 2 block is not one colour.
  int mixed = 0;
  for (int y = kH / 2 - 40; y < kH / 2 + 40; y += kOut)
    for (int x = 0; x < kW; x += kOut) {
      const uint32_t p = Pixel(x, y);
      if (Pixel(x + 1, y) != p || Pixel(x, y + 1) != p || Pixel(x + 1, y + 1) != p) ++mixed;
    }
  EXPECT_GT(mixed, 20);
}

// A dim over the whole screen straight after the world is blended on the grid; after anything of the
// interface it is blended on the output, over that too. Both pictures are the same where they show the same.
TEST_F(ArtGrid, AScreensDimLooksTheSameWhetherTheWorldOrTheInterfaceIsUnderIt) {
  AddSprite("whole", {0, 0, 0});
  GameObject* canvas = AddCanvas();
  // 40 x 40 units in the bottom-left corner: 20 x 20 output pixels.
  GameObject* speck = GameObject::Create("Speck", &canvas->transform(), false);
  auto* at = speck->AddComponent<RectTransform>();
  at->SetAnchors({0, 0}, {0, 0});
  at->sizeDelta = {40, 40};
  at->SetAnchoredPosition({20, 20});
  speck->AddComponent<Image>();
  GameObject* dim = GameObject::Create("Dim", &canvas->transform(), false);
  dim->AddComponent<RectTransform>()->Stretch();
  dim->AddComponent<Image>()->color = {0.02f, 0.02f, 0.06f, 0.55f};
  dim->SetActive(true);
  harness_.Step();
  std::vector<uint32_t> onWorld(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) onWorld[static_cast<size_t>(y) * kW + x] = Pixel(x, y);
  EXPECT_NE(onWorld[static_cast<size_t>(kH / 2) * kW + kW / 2], kRed) << "the sprite is dimmed";

  speck->SetActive(true);
  harness_.Step();
  int differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if ((x >= 20 || y < kH - 20) && Pixel(x, y) != onWorld[static_cast<size_t>(y) * kW + x]) ++differing;
  EXPECT_EQ(differing, 0);
  const uint32_t underDim = Pixel(10, kH - 10);
  EXPECT_NE(underDim, 0xFFFFFFFFu) << "the dim lies over the interface drawn before it";
  EXPECT_NEAR(static_cast<int>(underDim >> 24), 255 * 45 / 100, 4);
}

// A window's frame that changed in one place is drawn again there only, and comes out as the whole
// frame drawn afresh would.
TEST_F(ArtGrid, AFrameThatChangedInOnePlaceIsDrawnAgainThereOnly) {
  Painter& painter = *render().painter();
  painter.SetDeferred(true);
  AddSprite("whole", {-2, 0, 0});
  SpriteRenderer* moving = AddSprite("whole", {2, 0, 0});
  Text* label = AddLabel("12", {300, 100});
  // The second frame sets up the label's textures made in the first.
  WindowFrames(painter, 2);

  // A mark far from anything that changes: only a frame drawn whole paints over it.
  const uint32_t mark = Mark(painter, kW - 1, 0);
  moving->transform().SetPosition({2 + 1 / 25.f, 0, 0});
  label->text = "13";
  harness_.Step();
  ASSERT_TRUE(painter.FinishFrame());
  EXPECT_EQ(Pixel(kW - 1, 0), mark) << "drawn again where nothing changed";
  const std::vector<uint32_t> partial = Picture();

  painter.Invalidate();
  harness_.Step();
  ASSERT_TRUE(painter.FinishFrame());
  EXPECT_NE(Pixel(kW - 1, 0), mark);
  EXPECT_EQ(Differing(partial, {kW - 1, 0}), 0) << "pixels unlike the frame drawn whole";
}

// The grid keeps its picture from frame to frame: a frame whose world is as before leaves it alone, one
// whose world changed in one place draws that part of it only, unless a scaled copy lies across the part's
// edge; each shows what the frame drawn whole shows.
TEST_F(ArtGrid, AFrameDrawsTheGridAgainOnlyWhereTheWorldChanged) {
  Painter& painter = *render().painter();
  painter.SetDeferred(true);
  AddSprite("whole", {-2, 0, 0});
  SpriteRenderer* moving = AddSprite("whole", {2, 0, 0});
  AddSprite("whole", {-2, 3, 0})->transform().SetLocalScale({3, 3, 1});
  SpriteRenderer* over = AddSprite("dot", {-2, 3, 0});
  Text* label = AddLabel("12", {300, 100});
  WindowFrames(painter, 2);
  enum class Grid { kKept, kInPart, kWhole };
  struct Case {
    const char* what;
    void (*change)(SpriteRenderer* moving, SpriteRenderer* over, Text* label);
    Grid grid;
  };
  const Case cases[] = {
      {"only the label changed", [](SpriteRenderer*, SpriteRenderer*, Text* l) { l->text = "13"; }, Grid::kKept},
      {"a sprite moved by an art pixel",
       [](SpriteRenderer* m, SpriteRenderer*, Text*) { m->transform().SetPosition({2 + 1 / 25.f, 0, 0}); }, Grid::kInPart},
      {"a sprite and the label changed",
       [](SpriteRenderer* m, SpriteRenderer*, Text* l) {
         m->transform().SetPosition({2, 1 / 25.f, 0});
         l->text = "14";
       },
       Grid::kInPart},
      {"a sprite moved over a scaled one that reaches past the changed part",
       [](SpriteRenderer*, SpriteRenderer* o, Text*) { o->transform().SetPosition({-2 + 1 / 25.f, 3, 0}); }, Grid::kWhole},
  };
  for (const Case& c : cases) {
    const int64_t kept = painter.gridsKept(), inPart = painter.gridsInPart(), drawnInPart = painter.framesDrawnInPart();
    c.change(moving, over, label);
    harness_.Step();
    ASSERT_TRUE(painter.FinishFrame()) << c.what;
    EXPECT_EQ(painter.framesDrawnInPart() - drawnInPart, 1) << c.what;
    EXPECT_EQ(painter.gridsKept() - kept, c.grid == Grid::kKept ? 1 : 0) << c.what;
    EXPECT_EQ(painter.gridsInPart() - inPart, c.grid == Grid::kInPart ? 1 : 0) << c.what;
    const std::vector<uint32_t> partial = Picture();
    painter.Invalidate();
    harness_.Step();
    ASSERT_TRUE(painter.FinishFrame());
    EXPECT_EQ(Differing(partial), 0) << c.what << ": pixels unlike the frame drawn whole";
  }
}

// Changes far apart (an animation high up, a line blinking in the middle) are drawn again each in its own
// place: what lies between them is left as it is.
TEST_F(ArtGrid, ChangesFarApartAreDrawnAgainApart) {
  Painter& painter = *render().painter();
  painter.SetDeferred(true);
  SpriteRenderer* high = AddSprite("whole", {0, 5, 0});
  Text* label = AddLabel("12", {300, 100});
  WindowFrames(painter, 2);
  const uint32_t mark = Mark(painter, kW / 2, 180);
  const int64_t parts = painter.partsDrawn();
  high->transform().SetPosition({0, 5 + 1 / 25.f, 0});
  label->text = "13";
  harness_.Step();
  ASSERT_TRUE(painter.FinishFrame());
  EXPECT_EQ(painter.partsDrawn() - parts, 2);
  EXPECT_EQ(Pixel(kW / 2, 180), mark) << "drawn again between the two changes";
  const std::vector<uint32_t> partial = Picture();
  painter.Invalidate();
  harness_.Step();
  ASSERT_TRUE(painter.FinishFrame());
  EXPECT_EQ(Differing(partial, {kW / 2, 180}), 0) << "pixels unlike the frame drawn whole";
}

TEST_F(ArtGrid, ScaledSpritesAcrossTheEdgesAreCutAndNoCopyMakesSdlAllocate) {
  SdlAllocations::Install();
  // Scaled up three times and pushed over each edge, the first mirrored; the last past the grid's margin.
  const float hw = rendertest::kWidth / 25.f / 2.f, hh = rendertest::kHeight / 25.f / 2.f;
  const Vec3 spots[] = {{-hw - 6 / 25.f, 0, 0}, {hw, 1, 0}, {0, hh, 0}, {1, -hh, 0}, {-hw, hh, 0}, {hw + 2, 0, 0}};
  SpriteRenderer* left = nullptr;
  for (const Vec3& at : spots) {
    SpriteRenderer* r = AddSprite("whole", at);
    r->transform().SetLocalScale({3, 3, 1});
    if (!left) left = r;
  }
  left->flipX = true;
  // The same sheet drawn plain and tinted at its own size too: SDL would redo its blit set-up per switch.
  AddSprite("whole", {-1, -2, 0});
  AddSprite("whole", {1, -2, 0})->color = Color{1, 0.5f, 0.5f, 0.5f};
  AddSprite("dot", {0, -3, 0});
  harness_.Step(2);  // the grid and the sheets' textures are made here
  const size_t before = SdlAllocations::count;
  harness_.Step(5);
  EXPECT_EQ(SdlAllocations::count - before, 0u);
  // The cut keeps what is in sight: six art pixels of the mirrored sprite's red half, now on the right.
  EXPECT_EQ(Pixel(0, kH / 2), kRed);
  EXPECT_EQ(Pixel(6 * kOut - 1, kH / 2), kRed);
  EXPECT_EQ(Pixel(6 * kOut, kH / 2), kBackground);
  EXPECT_EQ(Pixel(kW - 1, kH / 2 - 25 * kOut), kRed) << "the right one's red half at the right edge";
}

}  // namespace

// A window enlarges the grid by whole blocks itself, whole frames and frames drawn in part alike, and
// shows what SDL's stretch shows in an offscreen target.
TEST_F(ArtGrid, AWindowEnlargesTheGridAsTheOffscreenTargetShowsIt) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("grid", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  SDL_Renderer* windowRenderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  ASSERT_TRUE(windowRenderer) << SDL_GetError();
  AddSprite("whole", {-2, 0, 0});
  SpriteRenderer* moving = AddSprite("whole", {2, 1, 0});
  // Colours as 0xRRGGBB, the one thing the two outputs' formats share.
  auto offscreen = [&] {
    std::vector<uint32_t> p = Picture();
    for (uint32_t& v : p) v >>= 8;
    return p;
  };
  auto onWindow = [&] {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    std::vector<uint32_t> p(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t r, g, b;
        SDL_GetRGB(static_cast<const uint32_t*>(s->pixels)[static_cast<size_t>(y) * s->pitch / 4 + x], s->format, &r, &g, &b);
        p[static_cast<size_t>(y) * kW + x] = (r << 16) | (g << 8) | b;
      }
    return p;
  };
  auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  // Three frames each way, so the last draws with every texture made and set up; then the moved sprite.
  std::vector<uint32_t> expected[2], shown[2];
  for (int i = 0; i < 3; ++i) harness_.Step();
  expected[0] = offscreen();
  moving->transform().SetPosition({2 + 3 / 25.f, 1, 0});
  harness_.Step();
  expected[1] = offscreen();
  moving->transform().SetPosition({2, 1, 0});

  render().SetTarget(windowRenderer);
  Painter& painter = *render().painter();
  painter.SetDeferred(true);
  WindowFrames(painter, 3);
  shown[0] = onWindow();
  const int64_t enlargedWhole = painter.gridsEnlarged();
  moving->transform().SetPosition({2 + 3 / 25.f, 1, 0});
  harness_.Step();
  ASSERT_TRUE(painter.FinishFrame());
  shown[1] = onWindow();
  EXPECT_EQ(painter.framesDrawnInPart(), 1) << "the moved sprite's frame is drawn in part";
  EXPECT_GE(enlargedWhole, 1) << "the whole frames' grid went through SDL's stretch";
  EXPECT_GT(painter.gridsEnlarged(), enlargedWhole) << "the part's grid went through SDL's stretch";
  EXPECT_EQ(differing(shown[0], expected[0]), 0) << "a whole frame";
  EXPECT_EQ(differing(shown[1], expected[1]), 0) << "a frame drawn in part";

  render().SetTarget(target_->renderer());
  SDL_DestroyRenderer(windowRenderer);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
