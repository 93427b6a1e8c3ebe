// One physics step of a busy level: 60 static floors, 20 triggers and the climbing body, each step timed;
// and a floor's body leaving the world and coming back in towers of 30 and 960 floors, which should cost
// the same.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "world/game_layers.h"
#include "engine/backend/headless/harness.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "frame_stats.h"

using namespace engine;

namespace {

GameObject* Box(Vec2 at, Vec2 size, int layer, bool trigger) {
  GameObject* g = GameObject::Create("box", nullptr, false);
  g->SetLayer(layer);
  g->transform().SetPosition(Vec3(at));
  auto* c = g->AddComponent<BoxCollider2D>();
  c->SetSize(size);
  c->SetIsTrigger(trigger);
  g->SetActive(true);
  return g;
}

void BM_PhysicsStep(benchmark::State& state) {
  HarnessOptions options;
  options.frameSeconds = 0.02f;
  Harness h(options);
  for (int i = 0; i < 60; ++i) Box({0, -4.f + 2.f * static_cast<float>(i)}, {7.2f, 0.2f}, GameLayers::Floor, false);
  for (int i = 0; i < 20; ++i)
    Box({(i % 2 ? 1.5f : -1.5f), -3.f + 6.f * static_cast<float>(i)}, {0.4f, 0.4f}, GameLayers::Item, true);
  GameObject* player = GameObject::Create("player", nullptr, false);
  player->SetLayer(GameLayers::Player);
  player->transform().SetPosition({0, -3.5f, 0});
  player->AddComponent<Rigidbody2D>()->SetFreezeRotation(true);
  player->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.6f});
  player->SetActive(true);
  auto* rb = player->GetComponent<Rigidbody2D>();
  Physics2D& physics = Physics2D::Get();
  h.Step(10);  // settle on the ground floor

  int step = 0;
  std::vector<double> us;
  us.reserve(1 << 20);
  for (auto _ : state) {
    // Keep it moving so contacts begin and end like in play: a hop every second.
    if (++step % 50 == 0) rb->SetVelocity({(step / 50) % 2 ? 3.f : -3.f, 6});
    const auto begin = std::chrono::steady_clock::now();
    physics.FixedStep(0.02f);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(rb->position());
    if (us.size() < us.capacity()) us.push_back(std::chrono::duration<double, std::micro>(end - begin).count());
  }
  bench::ReportFrameStats(state, us, "us");
}
// Repetitions report the median among their aggregates.
BENCHMARK(BM_PhysicsStep)->Repetitions(5)->ReportAggregatesOnly(true);

// A kinematic floor with a slab and two posts, and a static wall beside it, per floor.
GameObject* Floor(int index) {
  const float y = 2.f * static_cast<float>(index);
  GameObject* floor = GameObject::Create("floor", nullptr, false);
  floor->SetLayer(GameLayers::Floor);
  floor->transform().SetPosition({0, y, 0});
  floor->AddComponent<Rigidbody2D>()->SetKinematic(true);
  floor->AddComponent<BoxCollider2D>()->SetSize({4, 0.5f});
  for (float x : {-1.5f, 1.5f}) {
    GameObject* post = GameObject::Create("post", &floor->transform());
    post->transform().SetLocalPosition({x, 0.5f, 0});
    post->AddComponent<BoxCollider2D>();
  }
  floor->SetActive(true);
  Box({3, y}, {0.5f, 2}, GameLayers::Floor, false);
  return floor;
}

void BM_FloorBodyOffAndOn(benchmark::State& state) {
  Harness h;
  GameObject* top = nullptr;
  for (int i = 0; i < state.range(0); ++i) top = Floor(i);
  h.Step();
  auto* rb = top->GetComponent<Rigidbody2D>();
  bench::TimeEachIteration(state, "us", [rb] {
    rb->SetEnabled(false);
    rb->SetEnabled(true);
  });
  state.counters["colliders"] = Physics2D::Get().colliderCount();
}
BENCHMARK(BM_FloorBodyOffAndOn)->Arg(30)->Arg(960)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
