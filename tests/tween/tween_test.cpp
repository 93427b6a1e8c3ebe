/*
 * Checks the easing curves as plain functions of time, then the shared tween manager under a
 * headless Harness that advances the clock by hand. A tween test builds the Harness first, starts
 * tweens through Tweens() and steps frames. It then reads back what the setters wrote or where the
 * objects ended up. Frames last 1/30 s, so StepSeconds(0.1f) is three of them, and expected values
 * follow from the share of the duration that has passed. The later tests cover tweens that are
 * cancelled, chained or started from inside the manager's own callbacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

// The comparison is exact on purpose: a curve whose formula only comes close to 0 or 1, as sines
// and powers tend to, would leave a finished tween slightly off its target.
TEST(Easing, EndpointsAreExactForEveryCurve) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InQuart, Ease::OutElastic,
                 Ease::InOutElastic, Ease::OutBounce, Ease::InOutBack, Ease::OutBack}) {
    EXPECT_EQ(Evaluate(e, 0.f), 0.f) << static_cast<int>(e);
    EXPECT_EQ(Evaluate(e, 1.f), 1.f) << static_cast<int>(e);
  }
}

// The expected numbers are worked by hand. InOutQuad at 0.25 is 2 x 0.25² = 0.125, and at 0.75 it
// mirrors that as 1 - 0.125 = 0.875. InQuart at 0.5 is 0.5⁴ = 0.0625.
TEST(Easing, ValuesAtChosenTimes) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InOutBack, 0.5f, 0.5f},
  };
  for (auto& c : cases) EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease) << " @" << c.t;
}

TEST(Easing, OvershootingCurvesLeaveTheUnitRange) {
  float maxBack = 0, minBack = 1, maxElastic = 0;
  // Sampling in steps of 0.001 finds the extremes without the test having to know at which time
  // they occur.
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.f;
    maxBack = std::max(maxBack, Evaluate(Ease::InOutBack, t));
    minBack = std::min(minBack, Evaluate(Ease::InOutBack, t));
    maxElastic = std::max(maxElastic, Evaluate(Ease::OutElastic, t));
  }
  EXPECT_GT(maxBack, 1.05f) << "the pop overshoots";
  EXPECT_LT(minBack, -0.05f) << "and winds up first";
  EXPECT_GT(maxElastic, 1.f);
  // Bounce never passes the end.
  for (int i = 0; i <= 100; ++i) EXPECT_LE(Evaluate(Ease::OutBounce, i / 100.f), 1.f);
}

TEST(Tween, FadeFromPointEightToZero) {
  Harness h;
  float alpha = 0.8f;
  // A null owner is valid for a value tween, which then depends on no object's lifetime. No ease
  // is set, so the run is linear: half of the one second gives 0.4.
  Tweens().Value(nullptr, 0.8f, 0.f, 1.f, [&](float v) { alpha = v; });
  h.StepSeconds(0.5f);
  EXPECT_NEAR(alpha, 0.4f, 1e-4f);
  h.StepSeconds(0.5f);
  EXPECT_EQ(alpha, 0.f) << "ends exactly at the target";
  EXPECT_EQ(Tweens().activeCount(), 0);
}

// The start position is read when the delay ends, not when Move is called. From (2, 2), half way
// to (3, 5) is (2.5, 3.5); a start captured too early at (1, 1) would give (2, 3).
TEST(Tween, TransformTweensStartFromWhereTheObjectIsWhenTheyBegin) {
  Harness h;
  GameObject* g = GameObject::Create("mover");
  g->transform().SetPosition({1, 1, 0});
  bool done = false;
  Tweens().Move(g, {3, 5, 0}, 1.f).SetDelay(0.5f).SetOnComplete([&] { done = true; });
  h.StepSeconds(0.4f);
  g->transform().SetPosition({2, 2, 0});  // moved during the delay: the tween starts from here
  // Uses up the rest of the 0.5 s delay, so the next half second is exactly half of the move.
  h.StepSeconds(0.1f);
  h.StepSeconds(0.5f);
  EXPECT_NEAR(g->transform().position().x, 2.5f, 1e-3f);
  EXPECT_NEAR(g->transform().position().y, 3.5f, 1e-3f);
  EXPECT_FALSE(done);
  h.StepSeconds(0.5f);
  EXPECT_EQ(g->transform().position(), Vec3(3, 5, 0));
  EXPECT_TRUE(done);
}

TEST(Tween, ScaleRotateAndLocalMovesReachTheirTargets) {
  Harness h;
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  GameObject* g = GameObject::Create("child", &parent->transform());
  auto& tw = Tweens();
  // Three tweens run on one object at the same time, since starting one does not replace another.
  // Stepping 0.4 s overruns their 0.3 s, which also shows that they stop at the target.
  tw.MoveLocal(g, {1, 2, 0}, 0.3f);
  tw.Scale(g, {2, 2, 1}, 0.3f).SetEase(Ease::OutElastic);
  tw.Rotate(g, {0, 0, 90}, 0.3f).SetEase(Ease::InOutQuad);
  h.StepSeconds(0.4f);
  EXPECT_EQ(g->transform().localPosition(), Vec3(1, 2, 0));
  EXPECT_EQ(g->transform().position(), Vec3(11, 2, 0));
  EXPECT_EQ(g->transform().localScale(), Vec3(2, 2, 1));
  EXPECT_NEAR(g->transform().localEulerAngles().z, 90.f, 1e-3f);
  // The angle is relative to the current rotation: 90 plus half of 360 is 270. It also goes
  // through a full turn, which a tween towards an absolute angle of 90 + 360 could mistake for no
  // movement.
  tw.RotateAroundZ(g, 360.f, 0.2f);
  h.StepSeconds(0.1f);
  EXPECT_NEAR(g->transform().localEulerAngles().z, 270.f, 1e-2f) << "half a spin from 90";
}

// One loop is up and back, so a 0.2 s tween with one loop lasts 0.4 s. At 0.3 s it is half way
// down, at 0.4, and completion waits for the return to 0.
TEST(Tween, PingPongCountsRoundTripsAndEndsAtTheStart) {
  Harness h;
  std::vector<float> seen;
  bool done = false;
  Tweens().Value(nullptr, 0.f, 0.8f, 0.2f, [&](float v) { seen.push_back(v); })
      .SetLoopPingPong(1)
      .SetOnComplete([&] { done = true; });
  h.StepSeconds(0.2f);
  EXPECT_NEAR(seen.back(), 0.8f, 1e-4f) << "up";
  h.StepSeconds(0.1f);
  EXPECT_NEAR(seen.back(), 0.4f, 1e-4f) << "on the way back";
  EXPECT_FALSE(done);
  h.StepSeconds(0.1f);
  EXPECT_TRUE(done);
  EXPECT_EQ(seen.back(), 0.f);
}

TEST(Tween, EndlessPingPongRunsUntilCancelled) {
  Harness h;
  float v = 0;
  bool done = false;
  int id = Tweens().Value(nullptr, 0.f, 1.f, 0.1f, [&](float x) { v = x; }).SetLoopPingPong().SetOnComplete([&] {
    done = true;
  });
  // Three seconds is fifteen round trips of 0.2 s, so a default loop count with an end would very
  // likely show here.
  h.StepSeconds(3.f);
  EXPECT_TRUE(Tweens().IsTweening(id));
  Tweens().Cancel(id);
  // Copied after the cancel, so any later setter call would make v differ from it.
  float frozen = v;
  h.StepSeconds(0.5f);
  EXPECT_FALSE(Tweens().IsTweening(id));
  EXPECT_EQ(v, frozen);
  EXPECT_FALSE(done) << "cancel does not complete unless asked";
}

TEST(Tween, CancelByIdTouchesOnlyThatTweenAndStaleIdsNameNothing) {
  Harness h;
  float a = 0, b = 0;
  int first = Tweens().Value(nullptr, 0.f, 1.f, 1.f, [&](float x) { a = x; });
  Tweens().Value(nullptr, 0.f, 1.f, 1.f, [&](float x) { b = x; });
  Tweens().Cancel(first);
  // The freed slot is reused; the old id must not reach the new tween.
  float c = 0;
  int third = Tweens().Value(nullptr, 0.f, 1.f, 1.f, [&](float x) { c = x; });
  // The ids must differ although the slot is the same, so an id cannot be the bare slot number.
  EXPECT_NE(first, third);
  Tweens().Cancel(first);
  EXPECT_TRUE(Tweens().IsTweening(third));
  h.StepSeconds(0.5f);
  EXPECT_EQ(a, 0.f);
  EXPECT_NEAR(b, 0.5f, 1e-4f);
  EXPECT_NEAR(c, 0.5f, 1e-4f);
}

TEST(Tween, CancelOnObjectCanCompleteAndLeavesOthers) {
  Harness h;
  GameObject* g = GameObject::Create("g");
  GameObject* other = GameObject::Create("other");
  int completions = 0;
  Tweens().Move(g, {5, 0, 0}, 1.f).SetOnComplete([&] { ++completions; });
  Tweens().Scale(g, {3, 3, 3}, 1.f);
  Tweens().Move(other, {5, 0, 0}, 1.f);
  // Passing true runs the completion callback inside Cancel itself: the count is checked with no
  // frame stepped. Both of g's tweens go, the one without a callback included.
  Tweens().Cancel(g, true);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(Tweens().IsTweening(g));
  EXPECT_TRUE(Tweens().IsTweening(other));
}

TEST(Tween, DestroyedTargetsAndOwnersAreDroppedWithoutCallbacks) {
  Harness h;
  GameObject* g = GameObject::Create("doomed");
  GameObject* owner = GameObject::Create("owner");
  int calls = 0;
  Tweens().Move(g, {1, 1, 0}, 1.f).SetOnComplete([&] { ++calls; });
  Tweens().Value(owner, 0.f, 1.f, 1.f, [&](float) { ++calls; });
  h.Step();
  // The owner's value tween has already called its setter during the step, so the count restarts
  // here and covers only what happens after the destruction.
  calls = 0;
  GameObject::Destroy(g);
  GameObject::Destroy(owner);
  // Twice the duration, so a tween that survived its object would have both moved and completed by
  // now.
  h.StepSeconds(2.f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Tweens().activeCount(), 0);
}

TEST(Tween, TransformTweensOnNoObjectAreRefusedAndLeaveOthersRunning) {
  Harness h;
  GameObject* g = GameObject::Create("mover");
  Tweens().MoveLocal(g, {2, 0, 0}, 0.5f);
  // Unlike a value tween, a transform tween needs an object. The refusal returns a handle with id
  // 0, and the next line shows that options can still be chained onto that handle.
  EXPECT_EQ(Tweens().Move(nullptr, {1, 1, 0}, 1.f).id(), 0);
  EXPECT_EQ(Tweens().RotateAroundZ(nullptr, 90, 1.f).SetDelay(0.1f).id(), 0);
  EXPECT_EQ(Tweens().activeCount(), 1);
  h.StepSeconds(1.f);
  EXPECT_FLOAT_EQ(g->transform().localPosition().x, 2.f);
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Tween] no object to tween"));
}

TEST(Tween, UnscaledTweensRunWhilePaused) {
  Harness h;
  float scaled = 0, unscaled = 0;
  Tweens().Value(nullptr, 0.f, 1.f, 1.f, [&](float v) { scaled = v; });
  Tweens().Value(nullptr, 0.f, 1.f, 1.f, [&](float v) { unscaled = v; }).SetIgnoreTimeScale();
  Time::SetTimeScale(0);
  // With the scale at 0 the scaled tween gets no time from these fifteen frames, while the other
  // counts real frame time and reaches half.
  h.StepSeconds(0.5f);
  Time::SetTimeScale(1);
  EXPECT_EQ(scaled, 0.f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
}

TEST(Tween, StartedInsideAFrameCountsFromTheNextAndCallbacksMayChain) {
  Harness h;
  std::vector<float> values;
  // A completion that starts the next tween: the classic pop-then-settle chain.
  Tweens().Value(nullptr, 0.f, 1.f, 0.1f, [&](float v) { values.push_back(v); }).SetOnComplete([&] {
    // This runs while the manager is updating. The new tween must not advance in the same frame,
    // or the last value below would already be past 1.
    Tweens().Value(nullptr, 1.f, 2.f, 0.1f, [&](float v) { values.push_back(v); });
  });
  h.StepSeconds(0.1f);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 1.f);
  size_t before = values.size();
  h.Step();
  EXPECT_GT(values.size(), before);
  // One frame is 1/30 s, a third of the 0.1 s duration, so the value is 1 + 0.333.
  EXPECT_NEAR(values.back(), 1.f + (1.f / 30.f) / 0.1f, 1e-3f);
}

namespace {
// The id is known only after Value returns, and the setter reads it later. Keeping it here leaves
// the shared state as the lambda's only capture.
int g_selfCancelId = 0;
std::weak_ptr<int> g_setterState;
bool g_setterAliveAfterCancel = false;
}  // namespace

TEST(Tween, ASetterOutlivesCancellingItsOwnTweenAndGrowingThePool) {
  Harness h;
  auto state = std::make_shared<int>(0);
  g_setterState = state;
  // The lambda owns the only reference to `state`, so it shows whether the lambda is still alive.
  g_selfCancelId = Tweens().Value(nullptr, 0.f, 1.f, 1.f, [state](float) {
    // Adding 300 tweens from inside a setter makes the pool grow while one of its own entries is
    // being called, so the running lambda must not live in storage that can move or be freed under
    // it.
    for (int i = 0; i < 300; ++i) Tweens().Value(nullptr, 0.f, 1.f, 1.f, [](float) {});
    Tweens().Cancel(g_selfCancelId);
    g_setterAliveAfterCancel = !g_setterState.expired();
    // Touches the capture after the cancel, which is valid only if the lambda is kept until its
    // call returns.
    ++*state;
  });
  state.reset();
  h.Step();
  h.Step();
  EXPECT_TRUE(g_setterAliveAfterCancel);
  EXPECT_TRUE(g_setterState.expired()) << "released once its call is over";
  EXPECT_FALSE(Tweens().IsTweening(g_selfCancelId));
  // Exactly 300 also proves that the setter ran once; a second run in the second frame would have
  // made it 600.
  EXPECT_EQ(Tweens().activeCount(), 300);
}

TEST(Tween, SteadyStateReusesThePool) {
  Harness h;
  GameObject* g = GameObject::Create("g");
  for (int round = 0; round < 5; ++round) {
    // Fifty moves of 0.05 s finish within the 0.1 s stepped, so each round starts with an empty
    // pool. Over five rounds 250 tweens fit in 50 slots.
    for (int i = 0; i < 50; ++i) Tweens().MoveLocal(g, {float(i), 0, 0}, 0.05f);
    h.StepSeconds(0.1f);
  }
  EXPECT_EQ(Tweens().activeCount(), 0);
  EXPECT_EQ(Tweens().capacity(), 50u) << "finished tweens' slots are reused";
}

TEST(Tween, ASetterThatCancelsItsOwnTweenLeavesThePoolSound) {
  Harness h;
  int id = 0;
  int calls = 0;
  id = Tweens().Value(nullptr, 0.f, 1.f, 0.1f, [&](float v) {
    ++calls;
    // The cancel falls in the call that delivers the final value, just when the manager is about
    // to finish the same tween, so the slot could be released by both.
    if (v >= 1.f) Tweens().Cancel(id);
  });
  h.StepSeconds(0.2f);
  EXPECT_FALSE(Tweens().IsTweening(id));
  EXPECT_EQ(Tweens().activeCount(), 0);
  // Two new tweens must get two slots, not share the one released twice.
  float a = 0, b = 0;
  int first = Tweens().Value(nullptr, 0.f, 1.f, 1.f, [&](float v) { a = v; });
  int second = Tweens().Value(nullptr, 0.f, 2.f, 1.f, [&](float v) { b = v; });
  EXPECT_TRUE(Tweens().IsTweening(first));
  EXPECT_TRUE(Tweens().IsTweening(second));
  h.StepSeconds(0.5f);
  EXPECT_NEAR(a, 0.5f, 1e-4f);
  EXPECT_NEAR(b, 1.f, 1e-4f);
}
