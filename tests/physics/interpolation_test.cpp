// At 30 frames a second the 0.02 s physics step falls 1, 2, 2 times per frame; bodies are drawn between
// their last two steps so they advance evenly on screen, while game code reads the stepped positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kFrame = 1.f / 30.f;

struct StepMover : Behaviour {
  Vec2 velocity{};
  Vec2 target{};
  void Start() override { target = GetComponent<Rigidbody2D>()->position(); }
  void FixedUpdate() override {
    target = target + velocity * Time::fixedDeltaTime();
    GetComponent<Rigidbody2D>()->MovePosition(target);
  }
};

// What the per-frame hook sees, next to what the body says.
struct Watcher : Behaviour {
  float transformX = 0, bodyX = 0;
  void Update() override {
    transformX = transform().position().x;
    bodyX = GetComponent<Rigidbody2D>()->position().x;
  }
};

class Interpolation : public ::testing::Test {
 protected:
  // Sprites bring the render system along in the game; here nothing else would.
  Interpolation() { render(); }
  RenderSystem& render() { return h.engine().GetSubsystem<RenderSystem>(); }
  // A kinematic body with a child standing for its picture.
  GameObject* MakeMover(Vec2 at) {
    GameObject* g = MakeBox({"mover", at, {0.5f, 0.5f}, Layers::Default, true});
    g->GetComponent<Rigidbody2D>()->SetKinematic(true);
    GameObject::Create("look", &g->transform());
    return g;
  }
  float DrawnX(GameObject* g) { return render().drawnPosition(*g->transform().Find("look")).x; }
  Harness h{};  // 1/30 s frames
};

}  // namespace

TEST_F(Interpolation, ConstantVelocityAdvancesEvenlyEveryFrame) {
  ASSERT_FLOAT_EQ(h.frameSeconds(), kFrame);
  for (bool byMovePosition : {false, true}) {
    SCOPED_TRACE(byMovePosition ? "MovePosition each step" : "velocity");
    GameObject* g = MakeMover({-2, 0});
    auto* rb = g->GetComponent<Rigidbody2D>();
    if (byMovePosition)
      g->AddComponent<StepMover>()->velocity = {3, 0};
    else
      rb->SetVelocity({3, 0});
    auto* watcher = g->AddComponent<Watcher>();
    h.Step(2);

    float lastDrawn = DrawnX(g), lastReal = g->transform().position().x;
    float realMin = 1e9f, realMax = -1e9f;
    for (int frame = 0; frame < 15; ++frame) {
      h.Step();
      float drawn = DrawnX(g), real = g->transform().position().x;
      EXPECT_NEAR(drawn - lastDrawn, 3 * kFrame, 1e-4f) << "frame " << frame;
      realMin = std::min(realMin, real - lastReal);
      realMax = std::max(realMax, real - lastReal);
      EXPECT_EQ(watcher->transformX, watcher->bodyX) << "hooks read the stepped position";
      EXPECT_EQ(real, rb->position().x);
      EXPECT_LE(drawn, real + 1e-5f) << "drawn between the last two steps, never ahead";
      lastDrawn = drawn;
      lastReal = real;
    }
    EXPECT_GT(realMax - realMin, 0.05f) << "the stepped positions alone advance by one step, then two";
    GameObject::Destroy(g);
    h.Step();
  }
}

TEST_F(Interpolation, TeleportIsDrawnWhereItLands) {
  GameObject* g = MakeMover({-2, 0});
  g->GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
  h.Step(4);

  // Between frames, as a scene builder or a pool would.
  float x = g->transform().position().x + 5;
  g->transform().SetPosition({x, 1, 0});
  h.Step();
  float drawn = DrawnX(g);
  EXPECT_GE(drawn, x - 1e-4f) << "not slid in from where it was";
  EXPECT_LE(drawn, x + 3 * kFrame + 1e-4f);
  EXPECT_NEAR(render().drawnPosition(*g->transform().Find("look")).y, 1, 1e-5f);

  // From a per-frame hook, after the frame's steps: drawn exactly where it was put, whether or not a
  // query brought the world up to date with it before the frame was drawn.
  struct Snap : Behaviour {
    bool armed = false, query = false;
    void Update() override {
      if (!armed) return;
      armed = false;
      transform().SetPosition({-4, 2, 0});
      if (query) (void)Physics2D::Raycast({-4, 5}, {0, -1});
    }
  };
  auto* snap = g->AddComponent<Snap>();
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "with a query" : "without a query");
    h.Step();
    snap->armed = true;
    snap->query = query;
    h.Step();
    EXPECT_EQ(DrawnX(g), -4);
    EXPECT_EQ(render().drawnPosition(g->transform()).y, 2);
    h.Step();
    EXPECT_GE(DrawnX(g), -4) << "and goes on from there";
    EXPECT_LE(DrawnX(g), -4 + 3 * kFrame + 1e-4f);
  }
}

TEST_F(Interpolation, PausedBodyStaysPutAndObjectsWithoutABodyAreDrawnAtTheirTransforms) {
  GameObject* g = MakeMover({0, 0});
  g->GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
  GameObject* plain = GameObject::Create("plain");
  plain->transform().SetPosition({1, 2, 0});
  h.Step(3);
  Time::SetTimeScale(0);
  h.Step();
  float paused = DrawnX(g);
  h.Step(5);
  EXPECT_EQ(DrawnX(g), paused);
  Time::SetTimeScale(1);
  EXPECT_EQ(render().drawnPosition(plain->transform()).x, 1);

  // Leaving the world takes the body's shift away with it.
  g->SetActive(false);
  EXPECT_EQ(render().DrawOffsetOf(g->transform()).x, 0);
}
