#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

struct Counter : Behaviour {
  int updates = 0, fixed = 0, routineRuns = 0;
  float lastFixedDelta = -1;
  void Update() override { ++updates; }
  void FixedUpdate() override {
    ++fixed;
    lastFixedDelta = Time::deltaTime();
  }
};

}  // namespace

TEST(FrameLoop, FixedStepsFollowScaledTime) {
  Harness h;  // 1/30 s frames
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  h.Step(30);  // one second
  EXPECT_EQ(c->updates, 30);
  EXPECT_NEAR(c->fixed, 50, 1) << "0.02 s steps over one second";
  EXPECT_FLOAT_EQ(c->lastFixedDelta, 0.02f);

  int before = c->fixed;
  Time::SetTimeScale(0);
  h.Step(30);
  EXPECT_EQ(c->fixed, before) << "a time scale of 0 stops the physics steps";
  EXPECT_EQ(c->updates, 60) << "frames still run while paused";
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
  EXPECT_GT(Time::unscaledDeltaTime(), 0);
}

TEST(FrameLoop, LongFramesAreClampedAndStepsCapped) {
  Harness h;
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  h.SetFrameSeconds(5.f);
  h.Step();
  EXPECT_LE(Time::deltaTime(), 1.f / 3.f + 1e-6f);
  EXPECT_LE(c->fixed, 8);
}

TEST(FrameLoop, RoutinesResumeOncePerFrameUntilDoneOrStopped) {
  Harness h;
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  int runs = 0;
  c->StartRoutine([&] { return ++runs < 3; });
  int stopped = 0;
  int id = 0;
  id = c->StartRoutine([&] {
    ++stopped;
    c->StopRoutine(id);
    return true;  // asks for more, but it stopped itself
  });
  h.Step(5);
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(stopped, 1);
  EXPECT_FALSE(c->IsRoutineRunning(id));
}

TEST(FrameLoop, RoutinesDieWithTheirObject) {
  Harness h;
  GameObject* g = GameObject::Create("g");
  auto* c = g->AddComponent<Counter>();
  int runs = 0;
  c->StartRoutine([&] {
    ++runs;
    return true;
  });
  h.Step(2);
  GameObject::Destroy(g);
  h.Step(3);
  EXPECT_EQ(runs, 3) << "resumed in the frame of the destroy request, never after";
}

TEST(FrameLoop, ComponentsCanBeRemovedAtRunTime) {
  Harness h;
  GameObject* g = GameObject::Create("g");
  auto* c = g->AddComponent<Counter>();
  h.Step();
  Component::Destroy(c);
  EXPECT_NE(g->GetComponent<Counter>(), nullptr) << "removal waits for the end of the frame";
  h.Step();
  EXPECT_EQ(g->GetComponent<Counter>(), nullptr);
}

TEST(FrameLoop, StartRunsBeforeFirstUpdateEvenWhenEnabledLater) {
  Harness h;
  struct Ordered : Behaviour {
    std::vector<std::string> seen;
    void Start() override { seen.push_back("start"); }
    void Update() override { seen.push_back("update"); }
  };
  GameObject* g = GameObject::Create("g");
  auto* o = g->AddComponent<Ordered>();
  o->SetEnabled(false);
  h.Step(2);
  EXPECT_TRUE(o->seen.empty());
  o->SetEnabled(true);
  h.Step();
  EXPECT_EQ(o->seen, (std::vector<std::string>{"start", "update"}));
}
