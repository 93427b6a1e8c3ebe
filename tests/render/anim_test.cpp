/*
 * Steps animators and particle emitters through a known number of frames in a headless harness,
 * then checks the sprite shown, the events called or the particles alive. An animator test cuts
 * its animations from copied sprites, puts them into a controller and hands that to a character;
 * parameters and triggers set between steps choose the state. A particle test starts from an
 * emitter that stays quiet until it is told to play or emit. The harness comes first in each test,
 * and the animations must live as long as the character that plays them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/backend/headless/harness.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/app/random.h"
#include "engine/time/time.h"
#include "render_fixture.h"

using namespace engine;

namespace {

// Three one-frame poses and a four-frame effect at 10 fps, all cut from the test sheet.
struct Poses {
  SpriteAnimation stand, crouch, air, dust;
  // Indexed by pose: 0 stands, 1 crouches, 2 is in the air, 3 to 6 are the effect. The tests
  // compare these pointers, not pixels.
  std::vector<const Sprite*> frames;
  Poses() {
    const SpriteSheet* sheet = rendertest::TestSheet();
    // Distinct sprites to tell the frames apart: copies of the sheet's frames.
    for (int i = 0; i < 7; ++i) {
      auto s = std::make_unique<Sprite>(*sheet->Frame("dot"));
      s->name = "f" + std::to_string(i);
      // The pointer is taken before the move empties `s`; it stays good as `owned` grows, since
      // the sprite itself does not move.
      frames.push_back(s.get());
      owned.push_back(std::move(s));
    }
    stand = {"stand", {frames[0]}, 10, true, {}};
    crouch = {"crouch", {frames[1]}, 10, true, {}};
    air = {"air", {frames[2]}, 10, true, {}};
    // Four frames at 10 fps last 0.4 s, and with `false` the animation ends there instead of
    // looping.
    dust = {"dust", {frames[3], frames[4], frames[5], frames[6]}, 10, false, {}};
  }
  // Keeps alive the sprites that `frames` and the animations point to.
  std::vector<std::unique_ptr<Sprite>> owned;
};

// The states are given pointers into `p`, so a caller keeps its Poses in place for as long as the
// character is in use.
std::shared_ptr<AnimatorController> CharacterController(const Poses& p) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Stand", &p.stand);
  c->AddState("Crouch", &p.crouch);
  c->AddState("Air", &p.air);
  // Starts at 0, which matches Stand, the first state added, so the first step does not move the
  // character out of its starting pose.
  c->AddInteger("StateId", 0);
  c->AddAnyStateTransition("Stand").WhenEquals("StateId", 0);
  c->AddAnyStateTransition("Crouch").WhenEquals("StateId", 1);
  c->AddAnyStateTransition("Air").WhenEquals("StateId", 2);
  return c;
}

// An effect that rests on an empty state and plays once per trigger, as the dust templates do.
std::shared_ptr<AnimatorController> DustController(const Poses& p) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Idle", &p.stand);
  // The events sit on the first and the last of the four frames, to catch one lost at either end.
  c->AddState("Dust", &p.dust).AddEvent(0, "OnDustStart").AddEvent(3, "OnDustEnd");
  c->AddTrigger("dust");
  c->AddTransition("Idle", "Dust").OnTrigger("dust");
  // Without a way back the character would stay in Dust, holding the last frame.
  c->AddTransition("Dust", "Idle").AfterEnd();
  return c;
}

struct Character {
  GameObject* root;
  SpriteRenderer* renderer;
  Animator* animator;
};

// The animator on the root, the renderer on a child, as the look templates have them.
Character MakeCharacter(std::shared_ptr<AnimatorController> c) {
  // Created inactive, so the components and the controller are in place before SetActive below
  // starts them; a test can then see the default pose without a step.
  GameObject* root = GameObject::Create("Character", nullptr, false);
  GameObject* look = GameObject::Create("Look", &root->transform());
  auto* r = look->AddComponent<SpriteRenderer>();
  auto* a = root->AddComponent<Animator>();
  a->controller = std::move(c);
  root->SetActive(true);
  return {root, r, a};
}

}  // namespace

TEST(Animator, StateIdPicksTheStateAndHoldingItDoesNotRestartIt) {
  Harness h;
  Poses p;
  Character ch = MakeCharacter(CharacterController(p));
  EXPECT_EQ(ch.animator->currentStateName(), "Stand");
  EXPECT_EQ(ch.renderer->sprite, p.frames[0]) << "the default pose shows at once";
  struct Step {
    int stateId;
    const char* state;
    int frame;
  } steps[] = {{1, "Crouch", 1}, {2, "Air", 2}, {0, "Stand", 0}, {2, "Air", 2}};
  for (auto& s : steps) {
    ch.animator->SetInteger("StateId", s.stateId);
    h.Step();
    EXPECT_EQ(ch.animator->currentStateName(), s.state);
    EXPECT_EQ(ch.renderer->sprite, p.frames[static_cast<size_t>(s.frame)]) << s.state;
  }
  // StateId is still 2, so Air's condition holds on each of the next five frames; entering the
  // state again would keep setting the time back.
  float before = ch.animator->normalizedTime();
  h.Step(5);
  EXPECT_GT(ch.animator->normalizedTime(), before) << "an any-state transition does not re-enter its own state";
}

TEST(Animator, TriggersPlayOnceAndEventsCallTheirOperationsAtTheirFrames) {
  Harness h;
  h.SetFrameSeconds(0.05f);  // two frames per animation frame
  Poses p;
  Character ch = MakeCharacter(DustController(p));
  std::vector<std::string> calls;
  ch.animator->SetEventHandler("OnDustStart", [&] { calls.push_back("start@" + std::to_string(ch.animator->currentFrame())); });
  ch.animator->SetEventHandler("OnDustEnd", [&] { calls.push_back("end@" + std::to_string(ch.animator->currentFrame())); });
  ch.animator->SetTrigger("dust");
  // One step takes the transition, uses up the trigger and calls the event of frame 0.
  h.Step();
  EXPECT_EQ(ch.animator->currentStateName(), "Dust");
  EXPECT_FALSE(ch.animator->IsTriggerSet("dust")) << "used up by the transition";
  EXPECT_EQ(calls, (std::vector<std::string>{"start@0"}));
  // Six game frames of 0.05 s reach animation frame 3, which starts at 0.3 s; the effect ends at
  // 0.4 s, so Idle has not come back yet.
  h.StepSeconds(0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start@0", "end@3"}));
  EXPECT_EQ(ch.renderer->sprite, p.frames[6]) << "a one-shot holds its last frame";
  h.StepSeconds(0.2f);
  EXPECT_EQ(ch.animator->currentStateName(), "Idle") << "back after the effect played through";
  EXPECT_EQ(calls.size(), 2u);
}

TEST(Animator, LoopingEventsFireEveryLoopAndLongFramesDoNotSkipThem) {
  Harness h;
  Poses p;
  SpriteAnimation loop{"hop", {p.frames[3], p.frames[4], p.frames[5], p.frames[6]}, 10, true, {}};
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Hop", &loop).AddEvent(2, "Hop");
  Character ch = MakeCharacter(c);
  int hops = 0;
  ch.animator->SetEventHandler("Hop", [&] { ++hops; });
  h.SetFrameSeconds(0.25f);  // 2.5 animation frames per game frame
  h.StepSeconds(2.f);        // 20 animation frames: five loops
  // Counted from 0, the third step runs from animation frame 5 to 7.5. It passes frame 6, which is
  // frame 2 of the second loop, without ending on it, and the event must still be called.
  EXPECT_EQ(hops, 5);
}

TEST(Animator, AHandlerMayReplaceItselfWhileItRuns) {
  Harness h;
  Poses p;
  SpriteAnimation loop{"hop", {p.frames[3], p.frames[4], p.frames[5], p.frames[6]}, 10, true, {}};
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Hop", &loop).AddEvent(2, "Hop");
  Character ch = MakeCharacter(c);
  Animator* a = ch.animator;
  // The test's own, so a repeat of it starts from nothing (they were globals, and a second run failed).
  struct Seen {
    std::weak_ptr<int> state;
    bool aliveAfterSwap = false;
    int laterHops = 0;
  } seen;
  // The first handler owns the only reference to `state`, so it shows whether it is still alive.
  auto state = std::make_shared<int>(0);
  seen.state = state;
  // `s` is a pointer captured by value, so the handler can write its findings into `seen` without
  // owning it.
  a->SetEventHandler("Hop", [state, a, s = &seen] {
    // This replaces the very function that is running. Its captures are read again on the next
    // line, so they must outlive the swap until the call returns.
    a->SetEventHandler("Hop", [s] { ++s->laterHops; });
    s->aliveAfterSwap = !s->state.expired();
  });
  // Drops the test's own reference before any step; if it were kept, the first check would pass
  // whatever became of the handler, and the second would fail.
  state.reset();
  h.SetFrameSeconds(0.25f);
  h.StepSeconds(2.f);  // five loops
  EXPECT_TRUE(seen.aliveAfterSwap);
  EXPECT_TRUE(seen.state.expired()) << "the replaced handler is released once its call is over";
  // Five loops, the first of them handled by the replaced handler.
  EXPECT_EQ(seen.laterHops, 4) << "the replacement handles the later loops";
}

TEST(Animator, AHandlerThatRestartsItsStateEndsThatStepsEvents) {
  Harness h;
  Poses p;
  SpriteAnimation loop{"hop", {p.frames[3], p.frames[4], p.frames[5], p.frames[6]}, 10, true, {}};
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Hop", &loop).AddEvent(1, "Restart").AddEvent(2, "Mark");
  Character ch = MakeCharacter(c);
  int restarts = 0, marks = 0;
  ch.animator->SetEventHandler("Restart", [&] {
    ++restarts;
    // A step of 0.25 s covers 2.5 animation frames, so the event on frame 2 is due in the same
    // step. Going back to the start in the middle of it must drop that event.
    ch.animator->Play("Hop");
  });
  ch.animator->SetEventHandler("Mark", [&] { ++marks; });
  h.SetFrameSeconds(0.25f);  // frames 0..2 in each step, and the restart comes back to 0
  h.Step(4);
  EXPECT_EQ(restarts, 4);
  EXPECT_EQ(marks, 0) << "frame 2 of the animation that was restarted never shows";
}

TEST(Animator, UnknownNamesWarnAndRebindRestoresTheRestingPose) {
  Harness h;
  Poses p;
  Character ch = MakeCharacter(CharacterController(p));
  ch.animator->SetInteger("Speed", 3);
  ch.animator->SetTrigger("jump");
  ch.animator->Play("Nowhere");
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Animator] parameter not found : Speed"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Animator] trigger not found : jump"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Animator] state not found : Nowhere"));
  // Leaves the resting pose first, so that Rebind has a state, a parameter and a sprite to put
  // back.
  ch.animator->SetInteger("StateId", 2);
  h.Step();
  // No step follows before the checks: Rebind itself has to restore all three at once.
  ch.animator->Rebind();
  EXPECT_EQ(ch.animator->currentStateName(), "Stand");
  EXPECT_EQ(ch.animator->GetInteger("StateId"), 0);
  EXPECT_EQ(ch.renderer->sprite, p.frames[0]);
  Character dust = MakeCharacter(DustController(p));
  dust.animator->SetTrigger("dust");
  // The trigger is still waiting here, as no step has used it, and Rebind must clear it too.
  dust.animator->Rebind();
  EXPECT_FALSE(dust.animator->IsTriggerSet("dust"));
}

TEST(Animator, AnExplicitTargetIsDrawnOnInsteadOfTheFirstRenderer) {
  Harness h;
  Poses p;
  Character ch = MakeCharacter(CharacterController(p));
  GameObject* body = GameObject::Create("Body", &ch.root->transform());
  auto* bodyRenderer = body->AddComponent<SpriteRenderer>();
  ch.animator->SetTarget(bodyRenderer);
  // Emptied by hand, so that a sprite written here by the animator would show up in the last
  // check.
  ch.renderer->sprite = nullptr;
  ch.animator->SetInteger("StateId", 2);
  h.Step();
  EXPECT_EQ(bodyRenderer->sprite, p.frames[2]);
  EXPECT_EQ(ch.renderer->sprite, nullptr) << "the other renderer (a held item) is left alone";
}

TEST(Animator, DisabledOrPausedAnimatorsHold) {
  Harness h;
  Poses p;
  Character ch = MakeCharacter(DustController(p));
  ch.animator->SetEnabled(false);
  // Set while the animator is disabled: it has to wait through three frames and still be there
  // once the animator is enabled.
  ch.animator->SetTrigger("dust");
  h.Step(3);
  EXPECT_EQ(ch.animator->currentStateName(), "Idle");
  ch.animator->SetEnabled(true);
  Time::SetTimeScale(0);
  h.Step(3);
  // The time scale is set through a static call and not on the harness, so the test puts it back
  // itself.
  Time::SetTimeScale(1);
  EXPECT_EQ(ch.animator->currentStateName(), "Dust") << "transitions still happen";
  EXPECT_EQ(ch.animator->normalizedTime(), 0.f) << "but no time passes";
}

namespace {

// Makes an emitter that does nothing by itself: no rate, no speed and no start on waking, with
// lifetimes of exactly one second. What a test then sees comes from the settings it changes. The
// object is activated last, so waking finds playOnAwake already off.
ParticleSystem* MakeEmitter(Vec3 at = {}) {
  GameObject* g = GameObject::Create("Emitter", nullptr, false);
  g->transform().SetPosition(at);
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->startLifetime = {1, 1};
  ps->startSpeed = {0, 0};
  ps->rateOverTime = 0;
  g->SetActive(true);
  return ps;
}

}  // namespace

TEST(Particles, RateBurstsLifetimeAndThePoolCap) {
  Harness h;
  ParticleSystem* ps = MakeEmitter();
  ps->rateOverTime = 30;
  ps->maxParticles = 100;
  ps->bursts = {{0.5f, 10}};
  ps->duration = 5;
  ps->Play();
  h.StepSeconds(0.4f);
  // 30 a second for 0.4 s is 12; the tolerance of one allows for where the frames fall.
  EXPECT_NEAR(ps->particleCount(), 12, 1);
  h.StepSeconds(0.2f);
  EXPECT_NEAR(ps->particleCount(), 18 + 10, 1) << "the burst came at 0.5 s";
  h.StepSeconds(1.0f);
  // At 1.6 s the burst's ten, born at 0.5 s, are gone, and the rate alone keeps 30 alive.
  EXPECT_NEAR(ps->particleCount(), 30, 1) << "one-second lifetimes: rate x lifetime";
  ps->rateOverTime = 1000;
  h.StepSeconds(0.5f);
  // 1000 a second for 0.5 s would be 500, five times what the pool holds.
  EXPECT_EQ(ps->particleCount(), 100) << "capped by the pool";
  EXPECT_EQ(ps->particles().size(), 100u);
}

TEST(Particles, StopPauseAndPlay) {
  Harness h;
  ParticleSystem* ps = MakeEmitter();
  ps->rateOverTime = 20;
  // Gives the particles a drift, without which they would stand still whether paused or not.
  ps->velocityOverLifetime = {1, 0, 0};
  ps->Play();
  h.StepSeconds(0.5f);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  // A copy, since the emitter's own list is what the next half second might change.
  std::vector<ParticleSystem::Particle> frozen = ps->particles();
  h.StepSeconds(0.5f);
  for (size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(frozen[i].position, ps->particles()[i].position);
  // Playing after a pause goes on with the particles already there; the count taken below is above
  // zero without another step.
  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  ps->Stop();
  int left = ps->particleCount();
  EXPECT_GT(left, 0);
  EXPECT_FALSE(ps->isEmitting());
  // Longer than the one-second lifetime, so even a particle born just before Stop has run out.
  h.StepSeconds(1.1f);
  EXPECT_EQ(ps->particleCount(), 0) << "stopped: the live ones play out, no new ones";
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  h.StepSeconds(0.3f);
  // With `true` the live particles go at once, with no step to play them out.
  ps->Stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, APooledEmitterComesBackEmpty) {
  Harness h;
  ParticleSystem* ps = MakeEmitter();
  ps->rateOverTime = 50;
  ps->Play();
  h.StepSeconds(0.3f);
  ASSERT_GT(ps->particleCount(), 0);
  // Switching the object off and on, as a pool does, has to drop the particles born at the old
  // place; with playOnAwake off it also stays stopped.
  ps->gameObject().SetActive(false);
  ps->transform().SetPosition({5, 5, 0});
  ps->gameObject().SetActive(true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();
  h.StepSeconds(0.1f);
  for (auto& p : ps->particles()) {
    // The list holds dead slots as well, and their positions mean nothing here.
    if (p.alive) {
      EXPECT_EQ(p.position, Vec3(5, 5, 0));
    }
  }
}

TEST(Particles, GravityAndTheHorizontalVelocityMultiplier) {
  Harness h;
  ParticleSystem* ps = MakeEmitter({1, 2, 0});
  ps->velocityOverLifetime = {0.5f, 0.25f, 0};
  ps->velocityOverLifetimeXMultiplier = 4;
  // Emits without Play, and with no rate set this stays the one particle, found in slot 0.
  ps->Emit(1);
  h.StepSeconds(0.5f);
  const auto* p = &ps->particles()[0];
  // x goes from 1 to 2 (0.5 x 4 x 0.5 s), while y gains just 0.125, as the multiplier leaves it
  // alone.
  EXPECT_NEAR(p->position.x, 1 + 0.5f * 4 * 0.5f, 1e-3f);
  EXPECT_NEAR(p->position.y, 2 + 0.25f * 0.5f, 1e-3f);

  ParticleSystem* falling = MakeEmitter();
  falling->gravityModifier = 1;
  falling->Emit(1);
  h.StepSeconds(0.5f);
  EXPECT_NEAR(falling->particles()[0].velocity.y, -9.81f * 0.5f, 1e-3f);
  // Half a second of free fall is about 1.2 units; the exact figure depends on how the steps add
  // up, so the check is a loose one.
  EXPECT_LT(falling->particles()[0].position.y, -1.f);
}

TEST(Particles, ConeAndSpeedStayInTheirRangesAndTheGameRandomIsUntouched) {
  Harness h;
  // Seeds, draws the next number to learn it, then seeds again. If emitting drew from the same
  // generator, the draw at the end would give a different number.
  Random::InitState(7);
  int expected = Random::Range(0, 1000000);
  Random::InitState(7);
  ParticleSystem* ps = MakeEmitter();
  ps->startSpeed = {2, 3};
  ps->coneAngle = 30;
  ps->maxParticles = 200;
  ps->Emit(200);
  for (auto& p : ps->particles()) {
    float speed = p.velocity.Length();
    EXPECT_GE(speed, 2.f - 1e-4f);
    EXPECT_LE(speed, 3.f + 1e-4f);
    // With x as the first argument the angle is measured from straight up: (0, 1) gives 0 degrees,
    // so the cone opens around +Y.
    float angle = std::atan2(p.velocity.x, p.velocity.y) * 180.f / 3.14159265f;
    EXPECT_LE(std::fabs(angle), 30.f + 1e-3f);
  }
  EXPECT_EQ(Random::Range(0, 1000000), expected);
}

TEST(Animator, EventsWrittenInTheSheetReachTheStatesThatPlayIt) {
  Harness h;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_RGBA32);
  // The events are listed out of order, and one names frame 9 of a three-frame animation. That one
  // is dropped with a warning, which leaves two, and the calls must follow the frames and not the
  // listing.
  Sprites::Register("Test/Hopper", s, R"({"frames": {"a": {"x":0,"y":0,"w":1,"h":1}, "b": {"x":1,"y":0,"w":1,"h":1},
      "c": {"x":2,"y":0,"w":1,"h":1}},
      "animations": {"hop": {"frames": ["a","b","c"], "fps": 10, "loop": false, "events": {"2": "OnLand", "1": "OnJump",
      "9": "PastTheEnd"}}}})");
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[Sprites] bad animation event : Test/Hopper@hop - 9"));
  auto c = std::make_shared<AnimatorController>();
  c->AddState("hop", "Test/Hopper@hop");
  ASSERT_EQ(c->states[0].events.size(), 2u);
  Character ch = MakeCharacter(c);
  std::vector<std::string> calls;
  ch.animator->SetEventHandler("OnJump", [&] { calls.push_back("jump"); });
  ch.animator->SetEventHandler("OnLand", [&] { calls.push_back("land"); });
  // Longer than the 0.3 s the three frames last, so both events have come up.
  h.StepSeconds(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"jump", "land"}));
}

TEST(Particles, DriftTurnsWithTheEmitter) {
  Harness h;
  ParticleSystem* ps = MakeEmitter();
  ps->velocityOverLifetime = {1, 0, 0};
  ps->velocityOverLifetimeXMultiplier = 2;
  // Half a turn about Y takes +X to -X: a drift of 1 x 2 for 0.5 s ends at -1 instead of 1.
  ps->transform().SetLocalEulerAngles({0, 180, 0});  // a vent turned to blow left
  ps->Emit(1);
  h.StepSeconds(0.5f);
  EXPECT_NEAR(ps->particles()[0].position.x, -1.f, 1e-3f);
}
