/*
 * Checks how canvases and rectangle transforms turn anchors, pivots, offsets and scale into screen
 * pixels. Harness options set the screen size, nodes are placed on a canvas, and ScreenRect
 * resolves an object so that ExpectRect can compare it to within a thousandth of a pixel. Screen
 * coordinates start at the bottom left with y upwards. Most checks read the layout straight after
 * a change, without stepping a frame. The later tests go the other way, setting a size, a tween
 * target or a screen point and reading back the result.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_testing.h"
#include "ui_fixture.h"

using namespace engine;
using namespace uitest;

namespace {

HarnessOptions Screen(int w, int h) {
  HarnessOptions o;
  o.screenWidth = w;
  o.screenHeight = h;
  return o;
}

// Screen-space bounds of an interface object.
Rect ScreenRect(GameObject* g) {
  Rect r;
  Affine2 m;
  EXPECT_TRUE(ResolveUiObject(*g, r, m));
  // Maps two opposite corners, and min and abs put them in order if the transform swaps them. This
  // gives true bounds only without rotation or at quarter turns; the rotated case below therefore
  // uses ScreenCenter.
  Vec2 a = m.Apply({r.x, r.y}), b = m.Apply({r.x + r.width, r.y + r.height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
  EXPECT_NEAR(r.x, x, 1e-3f) << what;
  EXPECT_NEAR(r.y, y, 1e-3f) << what;
  EXPECT_NEAR(r.width, w, 1e-3f) << what;
  EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

}  // namespace

// The scale is the smaller of width / 720 and height / 1280, so the reference area fits whole. For
// 1200 x 1600 that is min(1.667, 1.25) = 1.25, and 1200 / 1.25 gives a canvas 960 wide.
TEST(CanvasScale, FitsTheReferenceAreaOnEveryPortraitScreen) {
  struct Case {
    int w, h;
    float scale, canvasW, canvasH;
  } cases[] = {
      {720, 1280, 1.f, 720, 1280},      {1080, 1920, 1.5f, 720, 1280}, {540, 960, 0.75f, 720, 1280},
      {1080, 2400, 1.5f, 720, 1600},    // taller phone: the canvas grows upwards, nothing is cut off
      {1200, 1600, 1.25f, 960, 1280},   // wider tablet: grows sideways
  };
  for (auto& c : cases) {
    Harness h(Screen(c.w, c.h));
    Canvas* canvas = MakeCanvas()->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas->rect().width, c.canvasW, 1e-2f) << c.w << "x" << c.h;
    EXPECT_NEAR(canvas->rect().height, c.canvasH, 1e-2f) << c.w << "x" << c.h;
  }
  Harness h(Screen(1080, 2400));
  Canvas* canvas = MakeCanvas()->GetComponent<Canvas>();
  canvas->scaleMode = Canvas::ScaleMode::MatchWidthOrHeight;
  // At 1 the height alone decides, so the scale is 1.875 where the fitting mode gives 1.5 on the
  // same screen.
  canvas->matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2400.f / 1280.f);
}

TEST(RectTransforms, AnchorsPivotAndPositionPlaceTheRectangle) {
  Harness h(Screen(1440, 2560));  // scale 2: every canvas unit is two pixels
  GameObject* canvas = MakeCanvas();
  // For the top-right row the pivot lies at (720 - 10, 1280 - 20) = (710, 1260). The rectangle
  // reaches 100 left and 50 down from there, to (610, 1210), which doubles to (1220, 2420). With
  // stretched anchors the size is added to the anchored span: 720 - 40 = 680 units, or 1360
  // pixels.
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // screen pixels
  } cases[] = {
      {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {620, 1230, 200, 100}},
      {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1220, 2420, 200, 100}},
      {"bottom-left, pivot centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {100, 50}, {100, 150, 200, 100}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {40, 40, 1360, 2480}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 2320, 1440, 240}},
  };
  for (auto& c : cases) {
    GameObject* g = MakeNode(c.what, canvas, {}, c.position, c.size);
    auto* rt = g->GetComponent<RectTransform>();
    // Anchors and pivot change after the position and size were given, so those numbers must be
    // interpreted afresh when the rectangle is resolved.
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    ExpectRect(ScreenRect(g), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
  }
}

TEST(RectTransforms, ChildrenFollowParentsScaleAndRotationAboutThePivot) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  GameObject* panel = MakeNode("Panel", canvas, {0.5f, 0.5f}, {100, 0}, {400, 200});
  // The panel's centre is (460, 640) and its top-right corner (660, 740). The child's centre is 50
  // in from that corner on both axes, at (610, 690), an offset of (150, 50) from the panel's
  // pivot.
  GameObject* child = MakeNode("Child", panel, {1, 1}, {-50, -50}, {20, 20});
  ExpectRect(ScreenRect(child), 720 / 2 + 100 + 200 - 60, 640 + 100 - 60, 20, 20, "plain");
  panel->transform().SetLocalScale({2, 2, 1});
  ExpectRect(ScreenRect(child), 460 + 2 * (150 - 10), 640 + 2 * (50 - 10), 40, 40, "scaled about the panel's pivot");
  panel->transform().SetLocalScale({1, 1, 1});
  // A quarter turn anticlockwise takes the offset (150, 50) to (-50, 150), so the centre moves to
  // (410, 790).
  panel->transform().SetLocalEulerAngles({0, 0, 90});
  Vec2 c = child->GetComponent<RectTransform>()->ScreenCenter();
  EXPECT_NEAR(c.x, 460 - 50, 1e-2f);
  EXPECT_NEAR(c.y, 640 + 150, 1e-2f);
  // (405, 798) is within 10 of the new centre on both axes. (600, 690) belongs to where the child
  // was before the turn, so the hit test must use the rotation.
  EXPECT_TRUE(child->GetComponent<RectTransform>()->ContainsScreenPoint({405, 798}));
  EXPECT_FALSE(child->GetComponent<RectTransform>()->ContainsScreenPoint({600, 690}));
}

TEST(RectTransforms, LocalMoveTweensMoveTheAnchoredPosition) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  GameObject* banner = MakeNode("Banner", canvas, {0.5f, 1}, {0, 200}, {600, 100});
  // The banner starts 200 above the canvas's top edge. The target is an offset from its anchor
  // there, not from the parent's centre, so it ends at 1280 - 150.
  Tweens().MoveLocal(banner, {0, -150, 0}, 0.5f).SetEase(Ease::OutQuad);
  h.StepSeconds(0.5f);
  auto* rt = banner->GetComponent<RectTransform>();
  EXPECT_EQ(rt->anchoredPosition(), Vec2(0, -150));
  Vec2 at;
  ASSERT_TRUE(ScreenPositionOf("Canvas/Banner", at));
  EXPECT_NEAR(at.y, 1280 - 150, 1e-3f);
}

TEST(RectTransforms, SetSizeAccountsForStretchingAnchorsAndObjectsOutsideCanvasesResolveToNothing) {
  Harness h;
  GameObject* canvas = MakeCanvas();
  GameObject* bar = MakeNode("Bar", canvas, {0, 0.5f}, {0, 0}, {0, 0});
  auto* rt = bar->GetComponent<RectTransform>();
  // The anchors now span the full width but share one height. SetSize must therefore store 500 -
  // 720 = -220 across and a plain 80 upwards for the size to come out as asked.
  rt->anchorMax = {1, 0.5f};
  rt->SetSize({500, 80});
  EXPECT_NEAR(rt->sizeDelta.x, 500 - 720, 1e-3f);
  EXPECT_NEAR(rt->size().x, 500, 1e-3f);
  EXPECT_NEAR(rt->size().y, 80, 1e-3f);

  // With no canvas above it there is nothing to measure against, so resolving reports false, as
  // does looking up a path that names no object.
  GameObject* loose = GameObject::Create("Loose");
  loose->AddComponent<RectTransform>();
  Rect r;
  Affine2 m;
  EXPECT_FALSE(ResolveUiObject(*loose, r, m));
  Vec2 unused;
  EXPECT_FALSE(ScreenPositionOf("Loose", unused));
  EXPECT_FALSE(ScreenPositionOf("Canvas/Nothing", unused));
}

TEST(RectTransforms, ALabelCanBePlacedAtTheScreenPointOfAWorldPosition) {
  Harness h(Screen(1080, 1920));  // scale 1.5
  GameObject* canvas = MakeCanvas();
  GameObject* effects = MakeNode("PopupEffects", canvas, {0, 0}, {40, 60}, {300, 300});
  effects->transform().SetLocalScale({2, 2, 1});
  GameObject* popup = MakeNode("Popup", effects, {1, 1}, {0, 0}, {80, 40});
  auto* rt = popup->GetComponent<RectTransform>();
  // The pivot is the point that SetScreenPosition places, here the middle of the label's bottom
  // edge.
  rt->pivot = {0.5f, 0};
  rt->SetAnchoredPosition({0, 0});
  // Works backwards through the canvas scale of 1.5, the parent's scale of 2 and the anchor to
  // find the anchored position that lands on this pixel.
  rt->SetScreenPosition({700, 900});
  EXPECT_NEAR(rt->ScreenPosition().x, 700, 1e-2f);
  EXPECT_NEAR(rt->ScreenPosition().y, 900, 1e-2f);
  // Then it rises 75 units in its parent, as the coin popup does: 75 x 2 x 1.5 pixels.
  Vec2 p = rt->anchoredPosition();
  rt->SetAnchoredPosition({p.x, p.y + 75});
  EXPECT_NEAR(rt->ScreenPosition().y, 900 + 225, 1e-2f);
}
