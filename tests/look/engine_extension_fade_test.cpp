/*
 * Runs the alpha fades and the blink of EngineExtension on a sprite renderer and an interface
 * image, sampling alpha as the harness steps through frames. Each fade call names a target, a
 * duration in seconds and a final alpha, then works on its own over the following frames. The
 * tolerances leave room for about one frame of progress, while end values are compared exactly.
 */
#include <vector>

#include <gtest/gtest.h>

#include "foundation/objectfx/engine_extension.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/image.h"
#include "look_test_support.h"

using engine::GameObject;
using Oakhollow::EngineExtension;

namespace {

class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sprite = GameObject::Create("Sprite")->AddComponent<engine::SpriteRenderer>();
    // The starting alpha of 0.8 differs from 1, so a fade that ignored the current value would
    // show up in the samples.
    sprite->color = {0.2f, 0.4f, 0.6f, 0.8f};
    image = GameObject::Create("Image")->AddComponent<engine::Image>();
  }
  engine::Harness harness;  // 30 frames per second
  // Both pointers are borrowed from their game objects and dangle once a test destroys those.
  engine::SpriteRenderer* sprite = nullptr;
  engine::Image* image = nullptr;
};

}  // namespace

TEST_F(FadeTest, SetAlphaKeepsTheColour) {
  EngineExtension::SetAlpha(sprite, 0.25f);
  EXPECT_EQ(sprite->color, engine::Color(0.2f, 0.4f, 0.6f, 0.25f));
  image->color = {1, 0, 0, 1};
  EngineExtension::SetAlpha(image, 0);
  EXPECT_EQ(image->color, engine::Color(1, 0, 0, 0));
}

TEST_F(FadeTest, FadeOutIsStraightAndEndsExactlyAtZero) {
  EngineExtension::FadeOutAlpha(sprite, 1, 0);
  harness.StepSeconds(0.5f);
  // Half of the way from 0.8 to 0 is 0.4; one frame is worth 0.8 / 30, about 0.027, which the
  // tolerance covers.
  EXPECT_NEAR(sprite->alpha(), 0.4f, 0.03f);
  harness.StepSeconds(0.55f);
  EXPECT_EQ(sprite->alpha(), 0);
  EXPECT_FLOAT_EQ(sprite->color.r, 0.2f);
}

TEST_F(FadeTest, FadeInRisesFromTheCurrentAlphaToTheTarget) {
  sprite->SetAlpha(0.2f);
  EngineExtension::FadeInAlpha(sprite, 1, 1);
  float previous = sprite->alpha();
  for (int i = 0; i < 28; ++i) {
    harness.Step();
    EXPECT_GE(sprite->alpha(), previous);
    EXPECT_LE(sprite->alpha(), 1);
    previous = sprite->alpha();
  }
  // After 28 of 30 frames the value is about 0.2 + 0.8 * 28 / 30 = 0.947.
  EXPECT_GT(previous, 0.9f);
  harness.StepSeconds(0.2f);
  EXPECT_EQ(sprite->alpha(), 1) << "never above the target, and exactly on it at the end";
}

// Unlike the sprite's fade in, this one drops the present alpha of 0.5 and starts from 0, so one
// frame later it is near 0.03.
TEST_F(FadeTest, InterfaceFadeInStartsFromInvisible) {
  image->SetAlpha(0.5f);
  EngineExtension::FadeInAlpha(image, 1, 1);
  harness.Step();
  EXPECT_LT(image->alpha(), 0.1f);
  harness.StepSeconds(0.5f);
  EXPECT_NEAR(image->alpha(), 0.53f, 0.04f);
  harness.StepSeconds(0.55f);
  EXPECT_EQ(image->alpha(), 1);
}

TEST_F(FadeTest, FadesHoldStillWhileTheGameIsPaused) {
  image->SetAlpha(1);
  EngineExtension::FadeOutAlpha(image, 1, 0);
  harness.StepSeconds(0.5f);
  float paused = image->alpha();
  // With a time scale of 0 the frames still run but the fade gains nothing; afterwards it goes on
  // from where it stopped, as 0.5 s + 0.6 s passes its full second.
  engine::Time::SetTimeScale(0);
  harness.StepSeconds(2);
  EXPECT_EQ(image->alpha(), paused);
  engine::Time::SetTimeScale(1);
  harness.StepSeconds(0.6f);
  EXPECT_EQ(image->alpha(), 0);
}

TEST_F(FadeTest, FadeOfADestroyedTargetIsDropped) {
  EngineExtension::FadeOutAlpha(sprite, 1, 0);
  EngineExtension::FadeInAlpha(image, 1, 1);
  GameObject::Destroy(&sprite->gameObject());
  GameObject::Destroy(&image->gameObject());
  // Steps past the full length of both fades, so every frame in which they could have touched
  // their targets is covered.
  harness.StepSeconds(1.5f);
  SUCCEED() << "no access to the destroyed renderer or image";
}

TEST_F(FadeTest, BlinkAlternatesFadesUntilItsTimeOrItsCancel) {
  image->SetAlpha(0);
  // A fade in per period, then a fade out, beginning with the fade in.
  auto cancel = EngineExtension::Blink(image, 0.5f, 2.2f);
  std::vector<float> samples;
  for (int i = 0; i < 4; ++i) {
    harness.StepSeconds(0.5f);
    samples.push_back(image->alpha());
  }
  // 0.5 s: the first fade in has just begun; 1.0 s: it is done and the fade out begun; and so on.
  EXPECT_LT(samples[0], 0.2f);
  EXPECT_GT(samples[1], 0.8f);
  EXPECT_LT(samples[2], 0.2f);
  EXPECT_GT(samples[3], 0.8f);

  cancel();
  // Leaves time for a fade already running to end, so that the value compared afterwards is a
  // resting one.
  harness.StepSeconds(1.5f);
  float settled = image->alpha();
  harness.StepSeconds(1);
  EXPECT_EQ(image->alpha(), settled) << "no new fades after the cancel";
}
