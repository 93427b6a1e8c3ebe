/*
 * Checks the order and timing of one engine frame by stepping a headless harness and counting
 * which hooks ran. Most tests create a GameObject, attach a small behaviour, call Step with a
 * chosen frame length and compare counters or a recorded sequence. The later tests put probe
 * subsystems into the engine itself, to see which phases a subsystem joins when it is created
 * mid-frame and whether a freshly loaded scene starts before it is drawn. Time scale and frame
 * length carry over from one Step to the next, so the statements within a test depend on their
 * order.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

// Counts hook calls. lastFixedDelta starts at -1, a value no real step has, so a FixedUpdate that
// never ran cannot pass for one with a valid delta. Time::deltaTime() is read inside FixedUpdate
// because there it gives the length of the physics step, not of the frame.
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
  // 30 frames of 1/30 s ask for 1 / 0.02 = 50 steps. The tolerance of one covers rounding in the
  // accumulated time, which can push the last step into the next frame.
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
  // Five seconds is far beyond the clamp. The frame counts as 1/3 s, and 0.3333 / 0.02 = 16.7 asks
  // for 16 whole steps, of which 8 run.
  h.SetFrameSeconds(5.f);
  h.Step();
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 3.f) << "a long frame counts as a third of a second";
  EXPECT_FLOAT_EQ(Time::time(), 1.f / 3.f);
  EXPECT_EQ(c->fixed, 8) << "a third of a second asks for 16 physics steps; a frame takes at most 8";

  // What the cap left over is dropped, not worked off in the frames after.
  h.SetFrameSeconds(1.f / 30.f);
  int before = c->fixed;
  h.Step();
  // One frame of 1/30 s is worth 1.67 steps, so one or two are due depending on the remainder
  // carried in. If the 8 steps cut off before were still owed, this frame would run more than two.
  EXPECT_LE(c->fixed - before, 2);

  Time::SetTimeScale(2);
  h.SetFrameSeconds(5.f);
  h.Step();
  // Clamping first gives 1/3 * 2 = 2/3. Scaling first would turn 5 s into 10 s and then clamp that
  // to 1/3.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 2.f / 3.f) << "the clamp comes before the time scale";
}

TEST(FrameLoop, RoutinesResumeOncePerFrameUntilDoneOrStopped) {
  Harness h;
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  int runs = 0;
  // A routine goes on while it returns true. The pre-increment yields 1, 2 and 3, so the third
  // call returns false and ends it, and the last two of the five frames must not call it again.
  c->StartRoutine([&] { return ++runs < 3; });
  int stopped = 0;
  int id = 0;
  // The closure captures id by reference because the number exists only once StartRoutine has
  // returned. By the first resume, in a later Step, id holds the real value and the routine can
  // stop itself while it is running.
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
  // Two resumes come from the first Step(2). The third comes in the first frame of Step(3), since
  // the object lives until that frame ends, and the two frames after it add nothing.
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
  // Records calls in sequence, because separate counters would not show that Start came before
  // Update.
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

namespace {

// The enumerators stand in the order the phases run within a frame. The test below compares them
// with >, so reordering them would break its expectations.
enum class Phase { AfterInput, FixedStep, LateUpdate, Render };

struct PhaseCalls {
  int afterInput = 0, fixedStep = 0, lateUpdate = 0, render = 0;
  int Of(Phase p) const {
    switch (p) {
      case Phase::AfterInput: return afterInput;
      case Phase::FixedStep: return fixedStep;
      case Phase::LateUpdate: return lateUpdate;
      case Phase::Render: return render;
    }
    return -1;
  }
};

// Sorts before everything, so adding it in the middle of a phase would shift every later subsystem.
struct Latecomer : Subsystem {
  PhaseCalls calls;
  int order() const override { return -1000; }
  void AfterInput() override { ++calls.afterInput; }
  void FixedStep(float) override { ++calls.fixedStep; }
  void LateUpdate() override { ++calls.lateUpdate; }
  void Render() override { ++calls.render; }
};

// Asks for the latecomer the first time it runs `makeIn`.
struct Maker : Subsystem {
  PhaseCalls calls;
  Phase makeIn = Phase::AfterInput;
  int order() const override { return 1000; }
  // Counts before asking for the latecomer. If the insertion made the engine call this subsystem a
  // second time in the same phase, the count would reach 2 and the test would see it.
  void Run(Phase p, int& count) {
    ++count;
    if (p == makeIn) Engine::Get().GetSubsystem<Latecomer>();
  }
  void AfterInput() override { Run(Phase::AfterInput, calls.afterInput); }
  void FixedStep(float) override { Run(Phase::FixedStep, calls.fixedStep); }
  void LateUpdate() override { Run(Phase::LateUpdate, calls.lateUpdate); }
  void Render() override { Run(Phase::Render, calls.render); }
};

}  // namespace

TEST(FrameLoop, ASubsystemMadeDuringAPhaseJoinsAtTheNextOneAndRepeatsNothing) {
  constexpr Phase kPhases[] = {Phase::AfterInput, Phase::FixedStep, Phase::LateUpdate, Phase::Render};
  for (Phase makeIn : kPhases) {
    SCOPED_TRACE(static_cast<int>(makeIn));
    HarnessOptions one;
    one.frameSeconds = 0.02f;  // one physics step a frame
    Harness h(one);
    Maker& maker = h.engine().GetSubsystem<Maker>();
    maker.makeIn = makeIn;
    h.Step();
    for (Phase p : kPhases) EXPECT_EQ(maker.calls.Of(p), 1) << "phase " << static_cast<int>(p);
    auto* late = h.engine().FindSubsystem<Latecomer>();
    ASSERT_NE(late, nullptr);
    // Only phases after the one that created the latecomer may have reached it. With makeIn =
    // LateUpdate, for example, Render expects 1 and the other three expect 0.
    for (Phase p : kPhases)
      EXPECT_EQ(late->calls.Of(p), p > makeIn ? 1 : 0) << "the latecomer in phase " << static_cast<int>(p);
    h.Step();
    for (Phase p : kPhases) {
      EXPECT_EQ(maker.calls.Of(p), 2);
      // The second frame adds one call in each phase, so the counts are 1 + 1 = 2 for phases after
      // makeIn and 0 + 1 = 1 for the rest.
      EXPECT_EQ(late->calls.Of(p), p > makeIn ? 2 : 1) << "a full member from the next frame on";
    }
  }
}

TEST(FrameLoop, ASceneLoadedAtTheEndOfAFrameStartsBeforeItIsFirstDrawn) {
  // Static because member functions of a local struct cannot use the automatic variables of the
  // enclosing function. It survives a repeated run of the test in one process, hence the clear.
  static std::vector<std::string> seen;
  seen.clear();
  struct Fitter : Behaviour {
    void Start() override { seen.push_back("start"); }
  };
  struct Painter : Subsystem {
    void Render() override { seen.push_back("render"); }
  };
  SceneManager::Register("FrameLoopFitted", [] { GameObject::Create("camera")->AddComponent<Fitter>(); });
  Harness h;
  h.engine().GetSubsystem<Painter>();
  h.Step();
  // Drops the render entry of the frame before the load, so what follows belongs to the frame that
  // loads the scene and the one after it.
  seen.clear();
  SceneManager::LoadScene("FrameLoopFitted");
  h.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "render"}));
  h.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "render", "render"})) << "Start runs once";
}
