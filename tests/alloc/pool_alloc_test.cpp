// Pooled objects going out into a level and coming back take no heap once the pool has made them: the
// holder keeps room for every object of its kind the pool made, those made on demand included, and a
// parent that reserved room for the pool takes them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/harness.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "foundation/pool/object_pool.h"
#include "support_alloc/allocation_count.h"

namespace {

struct Ember : engine::Behaviour {};
constexpr const char* kEmber = "Prefabs/PoolAllocTest/Ember";

TEST(PoolAllocations, ObjectsMadeOnDemandComeBackIntoRoomAlreadyThere) {
  engine::Harness h;
  engine::Prefabs::Register(kEmber, [](const std::string& p) {
    engine::GameObject* g = engine::GameObject::Create(p, nullptr, false);
    g->AddComponent<Ember>();
    g->SetActive(true);
    return g;
  });
  Oakhollow::ObjectPool pool("ObjectPool");
  pool.CreateObject(kEmber, 2);
  engine::GameObject* level = engine::GameObject::Create("Level");
  std::vector<engine::GameObject*> out;
  out.reserve(8);
  // Two spares, then four more made because the pool ran dry: none of them was ever in the holder.
  for (int i = 0; i < 6; ++i) out.push_back(pool.Get(kEmber));
  ASSERT_EQ(pool.MadeCount(), 6);
  level->transform().ReserveChildren(pool.MadeCount());
  size_t allocations;
  {
    AllocationCount count;
    for (int round = 0; round < 3; ++round) {
      for (engine::GameObject* g : out) g->transform().SetParent(&level->transform());
      for (engine::GameObject* g : out) pool.Keep(g, true);
      for (engine::GameObject*& g : out) g = pool.Get(kEmber);
    }
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(pool.MadeCount(), 6) << "every round is served from spares";
  engine::Prefabs::Clear();
}

}  // namespace
