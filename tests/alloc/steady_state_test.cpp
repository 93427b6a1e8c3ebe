/*
 * Measures that the paths a frame repeats (posting notifications, passing over jobs, pooling,
 * dispatching touches, finding objects) take no heap once warm. Each test first runs the work once
 * or builds its objects, then opens an AllocationCount in a scope of its own, repeats the work and
 * reads the count before the scope closes. The checks after it compare call totals or results too,
 * so a path that does nothing cannot pass as one that allocates nothing.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support_alloc/allocation_count.h"
#include "foundation/jobs/delegation_worker.h"
#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"
#include "foundation/pool/object_pool.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "play/directors/scene_director.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

namespace {

// Adds 1 for a post without parameters and otherwise the first parameter's value, so one total
// shows both that the posts came and what they carried.
struct Listener {
  int calls = 0;
  void OnJump(int32_t, const NotiParams& p) { calls += p.empty() ? 1 : static_cast<int>(p[0].AsFloat()); }
};

}  // namespace

TEST(SteadyState, CounterSeesAllocations) {
  AllocationCount count;
  std::vector<int> v(100);
  v[0] = 1;
  EXPECT_GE(count.allocations(), 1u) << "without this the zero counts below would prove nothing";
}

TEST(SteadyState, PostingToThreeHandlersAllocatesNothing) {
  NotiCenter bus;
  Listener a, b;
  int closureCalls = 0;
  bus.AddObserver(Notifications::PlayerJump, NotiHandler::Of<&Listener::OnJump>(&a));
  bus.AddObserver(Notifications::PlayerJump, NotiHandler::Of<&Listener::OnJump>(&b));
  bus.AddObserver(Notifications::PlayerJump, [&](int32_t, const NotiParams&) { ++closureCalls; });
  NotiParams reused{2.f};
  // Warms the bus before the count opens; it is the odd one in both totals below.
  bus.Send(Notifications::PlayerJump);
  size_t allocations;
  {
    AllocationCount count;
    for (int i = 0; i < 1000; ++i) {
      bus.Send(Notifications::PlayerJump);
      bus.Send(Notifications::PlayerJump, reused);
      bus.Send(Notifications::GameStart);  // nobody listens
      // Built inside the count on purpose: a list of three parameters of mixed types must fit
      // without the heap as well.
      NotiParams fresh{int32_t{3}, 1.5f, true};
      bus.Send(Notifications::ChangedFloor, fresh);
    }
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  // Each pass adds 1 for the empty post and 2 for the one carrying 2.f, so 1 + 1000 * 3 = 3001.
  // The closure counts posts only: 1 + 2 * 1000 = 2001.
  EXPECT_EQ(a.calls, 1 + 1000 * 3);
  EXPECT_EQ(closureCalls, 2001);
}

TEST(SteadyState, WorkerPassOverAHundredJobsAllocatesNothing) {
  engine::Harness h;
  int runs = 0;
  for (int i = 0; i < 50; ++i) {
    DelegationWorker::CreateJobOnUpdate(DelegationWorker::Endless, [&runs] { ++runs; });
    DelegationWorker::CreateJobOnPeriod(0.05f, DelegationWorker::Endless, [&runs] { ++runs; });
  }
  // A few jobs that end on the way exercise the removal sweep too.
  for (int i = 0; i < 10; ++i) DelegationWorker::CreateJobOnUpdate(0.1f * static_cast<float>(i), [] {});
  h.Step();
  DelegationWorker* worker = DelegationWorker::Instance();
  size_t allocations;
  {
    AllocationCount count;
    // Update() is called directly, so the count covers the worker alone and not the rest of a
    // frame.
    for (int i = 0; i < 200; ++i) worker->Update();
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  // The 50 per-update and 50 periodic jobs are endless; the ten with a time limit must be gone by
  // now.
  EXPECT_EQ(worker->JobCount(), 100u);
  EXPECT_GT(runs, 200 * 50);
}

TEST(SteadyState, PoolGetAndKeepAllocateNothingOnceWarm) {
  engine::Harness h;
  engine::Prefabs::Register("Prefabs/Effects/AllocDust", [](const std::string& path) {
    return engine::GameObject::Create(path);
  });
  Oakhollow::ObjectPool pool("EffectPool");
  pool.CreateObject("Prefabs/Effects/AllocDust", 3);
  std::vector<engine::GameObject*> out;
  // Room for all three up front, and clear() keeps it, so the test's own vector adds nothing to
  // the count.
  out.reserve(3);
  auto cycle = [&] {
    for (int k = 0; k < 3; ++k) out.push_back(pool.Get("Prefabs/Effects/AllocDust"));
    for (engine::GameObject* g : out) pool.Keep(g, true);
    out.clear();
  };
  cycle();
  size_t allocations;
  {
    AllocationCount count;
    for (int i = 0; i < 100; ++i) cycle();
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  // All three are back under their holder; an object lost or made anew in some cycle would change
  // the number.
  EXPECT_EQ(pool.GetObjectRoot("Prefabs/Effects/AllocDust")->transform().childCount(), 3);
}

TEST(SteadyState, TouchDispatchThroughTheDirectorAllocatesNothing) {
  GameHarness game;
  NotiCenter::SetPostObserver({});  // the recorder itself keeps copies
  game->LoadScene(kInputTestScene);
  auto& director = static_cast<InputTestDirector&>(*SceneDirector::Instance());
  // The loop publishes 1500 events, so the director's own record does not have to grow while the
  // count is open.
  director.Received.reserve(4096);
  int heard = 0;
  SceneDirector::Notification().AddObserver(Notifications::ScreenTouchDown, [&](int32_t, const NotiParams&) { ++heard; });
  SceneDirector::Notification().AddObserver(Notifications::ScreenTouchUp, [&](int32_t, const NotiParams&) { ++heard; });
  // One whole touch as warm-up; it gives the first 2 of the total below.
  game->Tap({300, 600});
  InputBroadcaster* input = director.Input();
  size_t allocations;
  {
    AllocationCount count;
    for (int i = 0; i < 500; ++i) {
      input->Publish(InputBroadcaster::eInputType::BeginTouch);
      input->PublishTouchMovedEvent({310, 600, 0});
      input->PublishTouchUpEvent({310, 600, 0});
    }
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  // Moves have no observer here, so each of the 500 rounds adds one down and one up.
  EXPECT_EQ(heard, 2 + 1000);
}

TEST(SteadyState, MakingAndEndingJobsAllocatesNothingOnceWarm) {
  engine::Harness h;
  DelegationWorker* worker = DelegationWorker::Instance();
  h.Step();  // a frame time for the passes below
  int runs = 0;
  // A fixed array, so keeping the cancels takes no heap; each cycle writes over the callbacks of
  // the one before.
  std::array<DelegationWorker::CancelCallback, 20> cancels;
  // Every kind of job made, run and ended: reserved ones by their wait, the others by their cancel.
  auto cycle = [&] {
    for (int i = 0; i < 20; ++i) DelegationWorker::CreateReservedJob(0.f, [&runs] { ++runs; });
    for (int i = 0; i < 10; ++i) cancels[i] = DelegationWorker::CreateJobOnUpdate(DelegationWorker::Endless, [&runs] { ++runs; });
    for (int i = 10; i < 20; ++i)
      cancels[i] = DelegationWorker::CreateJobOnPeriod(0.01f, DelegationWorker::Endless, [&runs] { ++runs; });
    // Runs all 40 jobs once: the reserved ones have no wait left, and the frame time covers the
    // 0.01 s period.
    worker->Update();
    for (auto& cancel : cancels) cancel();
    // The cancelled jobs must not run in this pass, and after it none may be left in the worker.
    worker->Update();
  };
  cycle();
  size_t allocations;
  {
    AllocationCount count;
    for (int i = 0; i < 100; ++i) cycle();
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(worker->JobCount(), 0u);
  // The warm-up and 100 counted cycles, each with 20 reserved, 10 per-update and 10 periodic runs:
  // 101 * 40 = 4040. A job that ran after its cancel would raise it.
  EXPECT_EQ(runs, 101 * 40);
}

TEST(SteadyState, FindingObjectsByNameOrPathAllocatesNothing) {
  engine::Harness h;
  engine::GameObject* root = engine::GameObject::Create("Canvas");
  for (int i = 0; i < 5; ++i) {
    engine::GameObject* panel = engine::GameObject::Create("Panel", &root->transform());
    engine::GameObject::Create("Label", &panel->transform());
  }
  engine::GameObject* deep = engine::GameObject::Create("Deep", &root->transform().GetChild(4)->GetChild(0)->gameObject().transform());
  engine::GameObject* hidden = engine::GameObject::Create("Hidden", nullptr, false);
  engine::GameObject::Create("Label", &hidden->transform());
  // The shallowest match wins, whichever tree it is in.
  engine::GameObject::Create("Twin", &root->transform().GetChild(0)->gameObject().transform());
  // One level below its root, while the twin under Canvas/Panel is two levels down. It has to win
  // although its tree was made later.
  engine::GameObject* shallowTwin = engine::GameObject::Create("Twin", &engine::GameObject::Create("Other")->transform());
  size_t allocations;
  engine::GameObject *byName, *byPath, *rooted, *missing, *twin;
  {
    AllocationCount count;
    for (int i = 0; i < 100; ++i) {
      byName = engine::GameObject::Find("Deep");
      // Five panels match this path; the first one's label is the answer.
      byPath = engine::GameObject::Find("Canvas/Panel/Label");
      rooted = engine::GameObject::Find("/Canvas");
      // A name that matches nothing makes the search go through the whole scene, and that must not
      // allocate either.
      missing = engine::GameObject::Find("Nowhere");
      twin = engine::GameObject::Find("Twin");
    }
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(byName, deep);
  EXPECT_EQ(byPath, &root->transform().GetChild(0)->GetChild(0)->gameObject());
  EXPECT_EQ(rooted, root);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(twin, shallowTwin);
}
