// A sprite on a moving body, read back from the drawn frame: at 30 frames a second it advances by the
// same number of pixels every frame, although the frames take one physics step, then two, then two.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody2d.h"
#include "render_fixture.h"
#include "support_alloc/allocation_count.h"

using namespace rendertest;

namespace {

class InterpolatedMotion : public RenderFixture {
 protected:
  // Leftmost red pixel of the sprite's middle row (the left half of the test sprite is red).
  int LeftEdge(int row) {
    for (int x = 0; x < kWidth; ++x)
      if (Red(Pixel(x, row)) > 200 && Blue(Pixel(x, row)) < 50) return x;
    return -1;
  }
};

}  // namespace

TEST_F(InterpolatedMotion, SpriteOnAMovingBodyAdvancesEvenlyOnScreen) {
  // 6 units a second at 25 pixels a unit: 5 pixels a frame, where the steps alone give 3, 6, 6.
  engine::SpriteRenderer* sprite = AddSprite("whole", {-3, 0, 0});
  auto* body = sprite->gameObject().AddComponent<engine::Rigidbody2D>();
  body->SetKinematic(true);
  body->SetVelocity({6, 0});
  const int row = kHeight / 2;
  Frame();
  int last = LeftEdge(row);
  ASSERT_GE(last, 0);
  for (int frame = 0; frame < 12; ++frame) {
    Frame();
    int edge = LeftEdge(row);
    EXPECT_NEAR(edge - last, 5, 1) << "frame " << frame;
    last = edge;
  }
}

TEST_F(InterpolatedMotion, DrawingBodiesBetweenStepsAllocatesNothingPerFrame) {
  for (int i = 0; i < 20; ++i) {
    engine::SpriteRenderer* r = AddSprite("whole", {-3.f + 0.3f * static_cast<float>(i), -4, 0});
    auto* body = r->gameObject().AddComponent<engine::Rigidbody2D>();
    body->SetKinematic(i % 2 == 0);
    body->SetVelocity({0, 0.5f});
    // Pictures on a child of the body move with it.
    engine::GameObject* look = engine::GameObject::Create("look", &r->transform(), false);
    look->AddComponent<engine::SpriteRenderer>()->sprite = TestSheet()->Frame("dot");
    look->SetActive(true);
  }
  Frame();
  Frame();
  AllocationCount count;
  for (int i = 0; i < 60; ++i) Frame();
  EXPECT_EQ(count.allocations(), 0u);
}
