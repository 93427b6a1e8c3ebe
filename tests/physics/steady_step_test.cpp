// A level at rest must not allocate per physics step: reports, stays and queries reuse their storage.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "physics_test_util.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Every plain form is replaced, so each allocation is counted and freed by its own kind. GCC cannot tell that
// these replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* Counted(std::size_t size) {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace engine;
using namespace physics_test;

namespace {

struct Counter : Behaviour {
  int enters = 0, stays = 0;
  void OnCollisionEnter2D(const Collision2D&) override { ++enters; }
  void OnTriggerStay2D(Collider2D&) override { ++stays; }
};

}  // namespace

TEST(PhysicsSteadyState, StepsAndQueriesAllocateNothing) {
  HarnessOptions o;
  o.frameSeconds = 0.02f;
  Harness h(o);
  for (int i = 0; i < 30; ++i) MakeBox({"floor", {0, -4.f + 2.f * static_cast<float>(i)}, {7.2f, 0.2f}, Layers::Floor});
  GameObject* zone = MakeBox({"zone", {0, -3.5f}, {2, 1}, Layers::Item, false, true});
  auto* counter = zone->AddComponent<Counter>();
  GameObject* box = MakeBox({"box", {0, -3.5f}, {0.5f, 0.5f}, Layers::Player, true});
  h.Step(50);  // landed, overlapping the zone, everything warmed up
  Physics2D& physics = Physics2D::Get();

  long before = g_allocations.load();
  ASSERT_GT(before, 0) << "the counter sees allocations at all";
  for (int i = 0; i < 200; ++i) {
    physics.FixedStep(0.02f);
    (void)Physics2D::Raycast(box->transform().position().xy(), {0, -1}, 1, Layers::Mask(Layers::Floor));
  }
  long during = g_allocations.load() - before;
  EXPECT_EQ(during, 0);
  EXPECT_GT(counter->stays, 200) << "the stays were really handed out";
}
