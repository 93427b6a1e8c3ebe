// A level at rest must not allocate per physics step: reports, stays and queries reuse their storage.
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "physics_test_util.h"
#include "support_alloc/allocation_count.h"

using namespace engine;
using namespace physics_test;

namespace {

// Counts callbacks in plain integers. ContactLog would push strings into a vector, and those
// allocations would land in the very count being tested.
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
  for (int i = 0; i < 30; ++i) MakeBox({"floor", {0, -4.f + 2.f * static_cast<float>(i)}, {7.2f, 0.2f}, TestLayers::Floor});
  // The zone spans y -4 to -3 and the lowest floor's top is at -3.9, so the box drops only 0.15
  // and comes to rest still inside the zone, which keeps trigger stays coming.
  GameObject* zone = MakeBox({"zone", {0, -3.5f}, {2, 1}, TestLayers::Item, false, true});
  auto* counter = zone->AddComponent<Counter>();
  GameObject* box = MakeBox({"box", {0, -3.5f}, {0.5f, 0.5f}, TestLayers::Player, true});
  h.Step(50);  // landed, overlapping the zone, everything warmed up
  Physics2D& physics = Physics2D::Get();

  {
    AllocationCount probe;
    auto seen = std::make_unique<int>(1);
    ASSERT_GT(probe.allocations(), 0u) << "the counter sees allocations at all";
  }
  AllocationCount count;
  for (int i = 0; i < 200; ++i) {
    // Steps physics directly instead of through the harness, so the count covers the step and the
    // raycast and not the rest of a frame.
    physics.FixedStep(0.02f);
    (void)Physics2D::Raycast(box->transform().position().xy(), {0, -1}, 1, Layers::Mask(TestLayers::Floor));
  }
  EXPECT_EQ(count.allocations(), 0u);
  // One stay per measured step makes 200; those from the warm-up take the total above it.
  EXPECT_GT(counter->stays, 200) << "the stays were really handed out";
}
