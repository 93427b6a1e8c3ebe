// The per-frame paths of the scene frame: an event posted to three handlers, one worker pass over a
// hundred jobs, and a pool hand-out and return.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"
#include "foundation/pool/object_pool.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"

namespace {

// Counts its calls, so each delivery leaves a result that can be read after the loop.
struct Listener {
  int calls = 0;
  void OnEvent(int32_t, const NotiParams&) { ++calls; }
};

// Two member handlers and one capturing closure watch the same event, so each Send should raise
// the final sum by three: 1000 iterations add 3000. The argument is built once, outside the loop,
// which leaves only the Send timed.
void BM_PostToThreeHandlers(benchmark::State& state) {
  NotiCenter bus;
  Listener a, b;
  int closureCalls = 0;
  bus.AddObserver(Notifications::PlayerLandedOnFloor, NotiHandler::Of<&Listener::OnEvent>(&a));
  bus.AddObserver(Notifications::PlayerLandedOnFloor, NotiHandler::Of<&Listener::OnEvent>(&b));
  bus.AddObserver(Notifications::PlayerLandedOnFloor, [&](int32_t, const NotiParams&) { ++closureCalls; });
  NotiParams landing{0.346f};
  for (auto _ : state) bus.Send(Notifications::PlayerLandedOnFloor, landing);
  benchmark::DoNotOptimize(a.calls + b.calls + closureCalls);
}
BENCHMARK(BM_PostToThreeHandlers);

void BM_WorkerPassOverHundredJobs(benchmark::State& state) {
  engine::Harness h;
  int runs = 0;
  // Fifty turns with two jobs each make the hundred; all are endless, so none runs out while the
  // loop is timed.
  for (int i = 0; i < 50; ++i) {
    DelegationWorker::CreateJobOnUpdate(DelegationWorker::Endless, [&runs] { ++runs; });
    DelegationWorker::CreateJobOnPeriod(0.1f, DelegationWorker::Endless, [&runs] { ++runs; });
  }
  h.Step();
  DelegationWorker* worker = DelegationWorker::Instance();
  // Update is called directly rather than through h.Step(), which keeps the rest of the engine's
  // frame out of the figure.
  for (auto _ : state) worker->Update();
  benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_WorkerPassOverHundredJobs);

void BM_PoolGetAndKeep(benchmark::State& state) {
  engine::Harness h;
  const char* path = "Prefabs/Effects/BenchDust";
  // The pool is asked for objects by this same path, so the factory is registered before
  // CreateObject.
  engine::Prefabs::Register(path, [](const std::string& p) { return engine::GameObject::Create(p); });
  Oakhollow::ObjectPool pool("EffectPool");
  pool.CreateObject(path, 3);
  // Each object goes back before the next Get, so the loop never holds more than one.
  for (auto _ : state) {
    engine::GameObject* g = pool.Get(path);
    pool.Keep(g, true);
  }
}
BENCHMARK(BM_PoolGetAndKeep);

}  // namespace

BENCHMARK_MAIN();
