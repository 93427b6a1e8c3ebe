// The new best's sparks as a player sees them: thrown up from the middle, on the art grid, gone when
// their time is up, never in the way of a touch, and drawn without allocating.
#include "foundation/objectfx/pixel_burst.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "render_fixture.h"
#include "support_alloc/allocation_count.h"

using namespace rendertest;
using Oakhollow::PixelBurst;

namespace {

class PixelBurstTest : public RenderFixture {
 protected:
  PixelBurst* burst = nullptr;

  PixelBurstTest() {
    engine::GameObject* canvas = engine::GameObject::Create("Canvas", nullptr, false);
    canvas->AddComponent<engine::Canvas>();
    canvas->SetActive(true);
    engine::GameObject* g = engine::GameObject::Create("Burst", &canvas->transform(), false);
    g->AddComponent<engine::RectTransform>()->sizeDelta = {200, 60};
    burst = g->AddComponent<PixelBurst>();
    g->SetActive(true);
    Frame();
  }

  // Output pixels that are not the background, above and below the middle of the screen.
  std::pair<int, int> Drawn() {
    int above = 0, below = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Pixel(x, y) != kBackground) (y < kHeight / 2 ? above : below) += 1;
    return {above, below};
  }
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 30)); ++i) Frame();
  }
};

}  // namespace

TEST_F(PixelBurstTest, ThrowsSparksUpAndOutOnTheArtGridAndIsGoneWhenItsTimeIsUp) {
  EXPECT_EQ(Drawn(), (std::pair<int, int>{0, 0})) << "nothing before it plays";
  burst->Play();
  Seconds(0.2f);
  auto [above, below] = Drawn();
  EXPECT_GT(above, 60) << "sparks thrown upwards";
  EXPECT_GT(above, below);
  EXPECT_EQ(burst->visibleSparks(), burst->sparks);
  EXPECT_EQ(harness_.engine().GetSubsystem<engine::UiSystem>().Raycast({kWidth / 2.f, kHeight / 2.f}), nullptr)
      << "a touch goes through the sparks";

  // Every spark sits on the art grid all its life, and falls back under gravity.
  for (int i = 0; i < burst->sparks; ++i) {
    const PixelBurst::Spark& s = burst->pool()[static_cast<size_t>(i)];
    for (float age = 0; age < s.life; age += 0.05f) {
      const engine::Vec2 p = PixelBurst::PlaceAt(s, age, burst->gravity);
      ASSERT_EQ(std::fmod(std::fabs(p.x), PixelBurst::kArtPixel), 0.f) << "spark " << i << " at " << age << " s";
      ASSERT_EQ(std::fmod(std::fabs(p.y), PixelBurst::kArtPixel), 0.f) << "spark " << i << " at " << age << " s";
    }
    EXPECT_GT(s.velocity.y, 0) << "thrown upwards";
    EXPECT_LT(PixelBurst::PlaceAt(s, 2.f, burst->gravity).y, 0) << "and fallen back below where it started";
  }

  // Drawing it frame after frame allocates nothing.
  for (int i = 0; i < 10; ++i) {
    AllocationCount count;
    Frame();
    EXPECT_EQ(count.allocations(), 0u) << "frame " << i;
  }
  Seconds(burst->seconds);
  EXPECT_FALSE(burst->playing());
  EXPECT_EQ(burst->visibleSparks(), 0);
  EXPECT_EQ(Drawn(), (std::pair<int, int>{0, 0})) << "every spark gone";
}

TEST_F(PixelBurstTest, WaitsForItsDelayAndEachBurstThrowsFreshSparksFromTheSamePool) {
  burst->Play(0.5f);
  Seconds(0.3f);
  EXPECT_TRUE(burst->playing());
  EXPECT_EQ(burst->visibleSparks(), 0);
  EXPECT_EQ(Drawn(), (std::pair<int, int>{0, 0})) << "still waiting";
  Seconds(0.4f);
  EXPECT_GT(burst->visibleSparks(), 0);
  const engine::Vec2 first = burst->pool()[0].velocity;

  burst->Play();
  EXPECT_NE(burst->pool()[0].velocity.x, first.x) << "fresh dice";
  Frame();
  EXPECT_EQ(burst->visibleSparks(), burst->sparks);
  burst->Stop();
  Frame();
  EXPECT_EQ(Drawn(), (std::pair<int, int>{0, 0})) << "stopped, gone";
}
