/*
 * Checks that objects and scenes can be destroyed or replaced from inside engine callbacks without
 * pulling them away from the code that is walking them. An Actor performs one destructive action
 * from a chosen hook, a Bystander counts the updates that still happen, and both write to a Record
 * the test keeps outside the scene. The same action is tried from four kinds of hook. The
 * remaining tests cover immediate calls between frames, which act at once, and calls made while an
 * object is being activated or a scene built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/backend/headless/harness.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

using namespace engine;

namespace {

enum class Hook { Update, FixedUpdate, Routine, Collision };

const char* HookName(Hook h) {
  switch (h) {
    case Hook::Update: return "Update";
    case Hook::FixedUpdate: return "FixedUpdate";
    case Hook::Routine: return "routine";
    case Hook::Collision: return "collision";
  }
  return "?";
}

// Outlives the harness: the teardown of a scene still reports hooks.
struct Record {
  // Frame in which the action ran. Negative means it has not happened yet, which both Act and
  // StepUntilActed test for.
  int actedFrame = -1;
  bool destroyHookRan = false;
  int bystanderUpdates = 0;
};

// Runs `act` once from the chosen hook, then carries on as a hook normally would.
struct Actor : Behaviour {
  Hook hook;
  std::function<void(Actor&)> act;
  Record* record;
  Actor(Hook h, std::function<void(Actor&)> a, Record* r) : hook(h), act(std::move(a)), record(r) {}
  void Start() override {
    // The routine asks to go on even after its action has destroyed its own object, so the engine
    // also has to cope with a true result from a routine whose owner is going away.
    if (hook == Hook::Routine) StartRoutine([this] {
        Act();
        return true;
      });
  }
  void Update() override {
    if (hook == Hook::Update) Act();
  }
  void FixedUpdate() override {
    if (hook == Hook::FixedUpdate) Act();
  }
  void OnCollisionEnter2D(const Collision2D&) override {
    if (hook == Hook::Collision) Act();
  }
  void OnDestroy() override { record->destroyHookRan = true; }
  // Sets actedFrame before calling the action, so if the action leads back into a hook, the guard
  // already stops a second run.
  void Act() {
    if (record->actedFrame >= 0) return;
    record->actedFrame = Time::frameCount();
    act(*this);
  }
};

// Shows whether the rest of the scene still got its Update in the frame in which the actor acted.
struct Bystander : Behaviour {
  Record* record;
  explicit Bystander(Record* r) : record(r) {}
  void Update() override { ++record->bystanderUpdates; }
};

// The actor sits on a box that falls onto a floor, so every hook kind gets its turn within a second.
GameObject* MakeActor(Hook hook, std::function<void(Actor&)> act, Record* record) {
  // Floor and box are created inactive and switched on once their components are in place, so no
  // hook sees a half-built object.
  GameObject* floor = GameObject::Create("floor", nullptr, false);
  floor->AddComponent<BoxCollider2D>()->SetSize({7.2f, 0.2f});
  floor->SetActive(true);
  GameObject* box = GameObject::Create("actor", nullptr, false);
  // The box is 0.5 high, so its lower edge starts at 0.25. The floor is 0.2 thick around height 0
  // and its top is at 0.1, which leaves a gap of 0.15 to fall and makes the contact begin during
  // play.
  box->transform().SetPosition({0, 0.5f, 0});
  box->AddComponent<Rigidbody2D>()->SetFreezeRotation(true);
  box->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  box->AddComponent<Actor>(hook, std::move(act), record);
  box->SetActive(true);
  // Created after the actor and kept apart from it, so destroying the actor does not take the
  // counter along.
  GameObject::Create("bystander")->AddComponent<Bystander>(record);
  return box;
}

// Returns the number of frames stepped, including the one in which the actor acted, so it can be
// compared with the bystander's updates. The limit of 60 ends the loop if the hook never fires,
// and the caller's assertion on actedFrame then reports it.
int StepUntilActed(Harness& h, const Record& record) {
  int frames = 0;
  while (record.actedFrame < 0 && frames < 60) {
    h.Step();
    ++frames;
  }
  return frames;
}

constexpr Hook kHooks[] = {Hook::Update, Hook::FixedUpdate, Hook::Routine, Hook::Collision};

}  // namespace

TEST(Lifetime, ImmediateDestructionFromAHookWaitsForTheEndOfThatFrame) {
  for (Hook hook : kHooks) {
    SCOPED_TRACE(HookName(hook));
    Record record;
    Harness h;
    MakeActor(hook, [](Actor& a) { Engine::Get().DestroyImmediate(&a.gameObject()); }, &record);
    int frames = StepUntilActed(h, record);
    ASSERT_GE(record.actedFrame, 0);
    EXPECT_EQ(h.Find("actor"), nullptr) << "gone by the end of the frame that asked";
    EXPECT_TRUE(record.destroyHookRan);
    // One update per frame stepped, the acting frame included. If the walk had broken off at the
    // destroyed object, the count could fall short by one.
    EXPECT_EQ(record.bystanderUpdates, frames) << "the walk went on past the destroyed behaviour";
  }
}

TEST(Lifetime, ImmediateSceneLoadFromAHookWaitsForTheEndOfThatFrame) {
  SceneManager::Register("LifetimeNext", [] { GameObject::Create("inNext"); });
  for (Hook hook : kHooks) {
    SCOPED_TRACE(HookName(hook));
    Record record;
    Harness h;
    MakeActor(hook, [](Actor&) { Engine::Get().LoadSceneNow("LifetimeNext"); }, &record);
    int frames = StepUntilActed(h, record);
    ASSERT_GE(record.actedFrame, 0);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "LifetimeNext");
    EXPECT_NE(h.Find("inNext"), nullptr);
    EXPECT_EQ(h.Find("actor"), nullptr);
    EXPECT_TRUE(record.destroyHookRan);
    // The bystander belongs to the old scene, so a full count means that scene was not torn down
    // in the middle of the frame.
    EXPECT_EQ(record.bystanderUpdates, frames) << "the old scene finished its frame before it went";
  }
}

TEST(Lifetime, BetweenFramesImmediateCallsActAtOnce) {
  Harness h;
  SceneManager::Register("LifetimePlain", [] { GameObject::Create("plain"); });
  GameObject* g = GameObject::Create("g");
  Handle<GameObject> handle = g->handle();
  h.engine().DestroyImmediate(g);
  // No Step lies between the call and this check. Outside a frame nothing is walking the objects,
  // so the destruction need not wait.
  EXPECT_FALSE(handle.alive());
  h.engine().LoadSceneNow("LifetimePlain");
  EXPECT_NE(h.Find("plain"), nullptr);
}

TEST(Lifetime, CreationHooksCannotFreeTheObjectBeingActivatedOrBuilt) {
  struct SelfDestroyingAwake : Behaviour {
    void Awake() override { Engine::Get().DestroyImmediate(&gameObject()); }
  };
  struct LoadsOnAwake : Behaviour {
    void Awake() override { Engine::Get().LoadSceneNow("LifetimeTarget"); }
  };
  Harness h;
  SceneManager::Register("LifetimeTarget", [] { GameObject::Create("target"); });
  SceneManager::Register("LifetimeRedirect", [] {
    GameObject* g = GameObject::Create("redirect");
    g->AddComponent<LoadsOnAwake>();
    // Would write to a freed object if the load requested by Awake in the line above had torn down
    // the scene at once.
    g->transform().SetPosition({1, 0, 0});  // the builder still uses its object after the hook
  });

  // Activation delivers Awake while it walks the object's components.
  GameObject* g = GameObject::Create("sleeper", nullptr, false);
  g->AddComponent<SelfDestroyingAwake>();
  // Awake was held back while the object was inactive and runs inside this call, where it asks for
  // the object's own destruction.
  g->SetActive(true);
  EXPECT_EQ(h.Find("sleeper"), g) << "still there until the end of the next frame";
  h.Step();
  EXPECT_EQ(h.Find("sleeper"), nullptr);

  // A scene builder keeps using the objects it made after their hooks ran.
  h.LoadScene("LifetimeRedirect");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LifetimeRedirect") << "a load asked for while building waits";
  EXPECT_NE(h.Find("redirect"), nullptr);
  // The load requested while building is carried out at the end of this frame, which replaces the
  // scene just built.
  h.Step();
  EXPECT_EQ(SceneManager::ActiveSceneName(), "LifetimeTarget");
  EXPECT_NE(h.Find("target"), nullptr);
}
