// Script-moved bodies: kinematic floors carry what stands on them, MovePosition sweeps instead of
// teleporting, and a body that leaves the world comes back still.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kStep = 0.02f;
constexpr float kFloorTop = 0.1f, kBoxHalf = 0.25f;
constexpr float kRestY = kFloorTop + kBoxHalf;

// Drives a floor each step the way a level script would: by a velocity or by MovePosition.
struct FloorDriver : Behaviour {
  enum class Mode { Velocity, MovePosition };
  Mode mode = Mode::Velocity;
  std::function<Vec2(float)> velocityAt;  // of the scene time since the drive began
  float t = 0;
  Vec2 target{};
  void Start() override { target = GetComponent<Rigidbody2D>()->position(); }
  void FixedUpdate() override {
    Vec2 v = velocityAt(t);
    t += kStep;
    auto* rb = GetComponent<Rigidbody2D>();
    if (mode == Mode::Velocity) {
      rb->SetVelocity(v);
    } else {
      target = target + v * kStep;
      rb->MovePosition(target);
    }
  }
};

class KinematicMotion : public ::testing::Test {
 protected:
  GameObject* MakeKinematicFloor(Vec2 at = {0, 0}, float width = 3.f) {
    GameObject* g = MakeBox({"floor", at, {width, 0.2f}, Layers::Default, true, false, &floorLog});
    g->GetComponent<Rigidbody2D>()->SetKinematic(true);
    return g;
  }
  GameObject* MakeRider(float x = 0) {
    GameObject* g = MakeBox({"box", {x, kRestY + 0.01f}, {2 * kBoxHalf, 2 * kBoxHalf}, Layers::Default, true, false, &boxLog});
    return g;
  }
  std::vector<ContactLog::Entry> boxLog, floorLog;  // outlive the harness, whose teardown still reports
  Harness h{OneStepPerFrame()};
};

float X(GameObject* g) { return g->transform().position().x; }
float Y(GameObject* g) { return g->transform().position().y; }

}  // namespace

TEST_F(KinematicMotion, FloorMovedByScriptCarriesTheBoxOnIt) {
  struct Case {
    const char* name;
    FloorDriver::Mode mode;
    Vec2 velocity;
  };
  const Case cases[] = {
      {"sideways by velocity", FloorDriver::Mode::Velocity, {1, 0}},
      {"sideways by MovePosition", FloorDriver::Mode::MovePosition, {1, 0}},
      {"upwards by velocity", FloorDriver::Mode::Velocity, {0, 1}},
      {"upwards by MovePosition", FloorDriver::Mode::MovePosition, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* floor = MakeKinematicFloor();
    GameObject* box = MakeRider();
    h.StepSeconds(0.5f);  // settled on the still floor
    ASSERT_NEAR(Y(box), kRestY, 0.02f);
    Vec2 start = floor->transform().position().xy();
    Vec2 offset = box->transform().position().xy() - start;

    auto* driver = floor->AddComponent<FloorDriver>();
    driver->mode = c.mode;
    driver->velocityAt = [v = c.velocity](float) { return v; };
    float caughtUp = 0;
    for (int step = 0; step < 100; ++step) {  // 2 s
      h.Step();
      Vec2 rel = box->transform().position().xy() - floor->transform().position().xy();
      ASSERT_NEAR(rel.y, offset.y, 0.03f) << "step " << step << ": the box stays on the floor";
      ASSERT_LT(std::fabs(rel.x - offset.x), 0.2f) << "step " << step;
      // Friction needs a quarter of a second to bring the box up to speed; from then on it does not slip.
      if (step == 25) caughtUp = rel.x;
      if (step > 25) {
        ASSERT_NEAR(rel.x, caughtUp, 2e-3f) << "step " << step;
      }
    }
    Vec2 travelled = floor->transform().position().xy() - start;
    EXPECT_NEAR(travelled.x, 2 * c.velocity.x, 1e-3f);
    EXPECT_NEAR(travelled.y, 2 * c.velocity.y, 1e-3f);
    EXPECT_EQ(CountOf(boxLog, "exit"), 0) << "never lost the floor";
    EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->velocity().x, c.velocity.x, 0.02f);

    GameObject::Destroy(floor);
    GameObject::Destroy(box);
    h.Step();
    boxLog.clear();
    floorLog.clear();
  }
}

TEST_F(KinematicMotion, ZigzagFloorKeepsItsRiderAndTurnsItAround) {
  for (auto mode : {FloorDriver::Mode::Velocity, FloorDriver::Mode::MovePosition}) {
    SCOPED_TRACE(mode == FloorDriver::Mode::Velocity ? "velocity" : "MovePosition");
    GameObject* floor = MakeKinematicFloor({0, 0}, 4.f);
    GameObject* box = MakeRider();
    h.StepSeconds(0.5f);
    auto* driver = floor->AddComponent<FloorDriver>();
    driver->mode = mode;
    // One second each way: friction turns the box round within the leg.
    driver->velocityAt = [](float t) { return Vec2{static_cast<int>(t + 1e-3f) % 2 == 0 ? 1.f : -1.f, 0}; };
    for (int leg = 0; leg < 4; ++leg) {
      for (int step = 0; step < 50; ++step) {
        h.Step();
        float rel = X(box) - X(floor);
        ASSERT_LT(std::fabs(rel), 2.f - kBoxHalf) << "leg " << leg << " step " << step << ": still on the floor";
        ASSERT_NEAR(Y(box) - Y(floor), kRestY, 0.03f) << "leg " << leg << " step " << step;
      }
      float legVelocity = leg % 2 == 0 ? 1.f : -1.f;
      EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->velocity().x, legVelocity, 0.02f)
          << "leg " << leg << ": the box moves with the floor by the end of the leg";
    }
    EXPECT_NEAR(X(floor), 0, 0.02f) << "two round trips end where they began";
    EXPECT_EQ(CountOf(boxLog, "exit"), 0);
    GameObject::Destroy(floor);
    GameObject::Destroy(box);
    h.Step();
    boxLog.clear();
  }
}

TEST_F(KinematicMotion, MovePositionArrivesInOneStepAndThenTheBodyHasItsOwnVelocity) {
  GameObject* g = MakeKinematicFloor({1, 2});
  auto* rb = g->GetComponent<Rigidbody2D>();
  h.Step();

  rb->MovePosition({5, 5});  // overridden: the last call before a step wins
  rb->MovePosition({1.5f, 2.25f});
  EXPECT_NEAR(X(g), 1, 1e-6f) << "nothing moves before the step";
  h.Step();
  EXPECT_NEAR(X(g), 1.5f, 1e-5f);
  EXPECT_NEAR(Y(g), 2.25f, 1e-5f);
  EXPECT_EQ(rb->velocity().x, 0) << "the move's velocity lasts one step";
  h.Step();
  EXPECT_NEAR(X(g), 1.5f, 1e-5f) << "and does not carry on";

  rb->SetVelocity({1, 0});
  rb->MovePosition({1.5f, 3});
  h.Step();
  EXPECT_NEAR(Y(g), 3, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-6f);
  h.Step();
  EXPECT_NEAR(X(g), 1.5f + kStep, 1e-5f) << "its own velocity goes on after the move";

  // Farther than a step may travel: it arrives all the same.
  rb->SetVelocity({});
  rb->MovePosition({40, -7});
  h.Step();
  EXPECT_NEAR(X(g), 40, 1e-4f);
  EXPECT_NEAR(Y(g), -7, 1e-4f);

  // Out of the world there is nothing to sweep: the object is simply placed.
  g->SetActive(false);
  rb->MovePosition({-3, 1});
  EXPECT_NEAR(X(g), -3, 1e-6f);
  g->SetActive(true);
  h.Step();
  EXPECT_NEAR(rb->position().x, -3, 1e-6f);
}

TEST_F(KinematicMotion, MovePositionFromThePerFrameHookAtThirtyFrames) {
  // 1/30 s frames take one or two steps; a move asked for once per frame must not be made twice.
  h.SetFrameSeconds(1.f / 30.f);
  struct PerFrameMover : Behaviour {
    float x = 0;
    void Update() override {
      x += 0.1f;
      GetComponent<Rigidbody2D>()->MovePosition({x, 0});
    }
  };
  GameObject* g = MakeKinematicFloor();
  auto* mover = g->AddComponent<PerFrameMover>();
  h.Step();  // Start
  for (int frame = 0; frame < 12; ++frame) {
    float asked = mover->x;
    h.Step();
    EXPECT_NEAR(X(g), asked, 1e-4f) << "frame " << frame;
  }
}

TEST_F(KinematicMotion, TeleportingARiddenFloorIsNamedInTheLogOnce) {
  GameObject* bare = MakeKinematicFloor({0, 5});
  // A missile's trigger slid over a body by its transform carries nothing, so it is no reason to warn.
  GameObject* missile = MakeBox({"missile", {0, -5}, {1, 1}, Layers::Default, true, true});
  missile->GetComponent<Rigidbody2D>()->SetKinematic(true);
  GameObject* target = MakeBox({"target", {0, -5}, {0.5f, 0.5f}, Layers::Default, true});
  target->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  GameObject* floor = MakeKinematicFloor();
  GameObject* box = MakeRider();
  h.StepSeconds(0.5f);
  const char* warning = "[Physics2D] kinematic body moved by its transform leaves what stands on it behind";
  bare->transform().SetPosition({1, 5, 0});
  missile->transform().SetPosition({0.1f, -5, 0});
  h.Step();
  EXPECT_FALSE(h.log().Contains(warning)) << "nothing stands on them";

  floor->transform().SetPosition({1, 0, 0});
  h.Step();
  floor->transform().SetPosition({2, 0, 0});
  h.Step();
  int count = 0;
  for (auto& line : h.log().lines()) count += line.message.find(warning) != std::string::npos;
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "(MovePosition carries it) : floor"));
  EXPECT_NEAR(X(box), 0, 0.05f) << "a teleport carries nothing";
}

TEST_F(KinematicMotion, BodyTakenOutOfTheWorldComesBackStill) {
  GameObject* g = MakeRider(0);
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetAngularVelocity(90);
  h.StepSeconds(0.5f);  // falling freely
  ASSERT_LT(rb->velocity().y, -3);
  g->SetActive(false);  // back to its pool
  g->transform().SetPosition({0, 10, 0});
  g->SetActive(true);
  EXPECT_EQ(rb->velocity().y, 0);
  EXPECT_EQ(rb->angularVelocity(), 0);

  // A velocity given while out of the world is kept for its return.
  g->SetActive(false);
  rb->SetVelocity({2, 0});
  g->SetActive(true);
  EXPECT_NEAR(rb->velocity().x, 2, 1e-6f);
}
