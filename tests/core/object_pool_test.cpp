/*
 * Takes objects out of an ObjectPool and puts them back, checking identity, active state, name and
 * place in the scene. The pool keeps spares as children of one holder per template key, and the
 * key is the file name at the end of the path. Get hands out the oldest spare or builds a new
 * object from the registered template, and Keep returns an object to the holder matching its name.
 * The fixture registers two templates whose paths differ but whose keys are equal.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/pool/object_pool.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"

using Oakhollow::ObjectPool;

namespace {

struct Spark : engine::Behaviour {};

constexpr const char* kSpark = "Prefabs/PoolTest/Spark";
constexpr const char* kSparkElsewhere = "Prefabs/PoolTest/Other/Spark";

class ObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* path : {kSpark, kSparkElsewhere}) {
      engine::Prefabs::Register(path, [](const std::string& p) {
        // The object is created under its full path, and Spark is attached before the object is
        // switched on, so the component is in place when it becomes active.
        engine::GameObject* g = engine::GameObject::Create(p, nullptr, false);
        g->AddComponent<Spark>();
        g->SetActive(true);
        return g;
      });
    }
  }
  // Lists the holder's children in order without taking them out. Tests call it before Get, since
  // objects handed out leave the holder and would no longer be found here.
  std::vector<engine::GameObject*> Spares(ObjectPool& pool, const char* path) {
    std::vector<engine::GameObject*> out;
    engine::Transform& holder = pool.GetObjectRoot(path)->transform();
    for (int i = 0; i < holder.childCount(); ++i) out.push_back(&holder.GetChild(i)->gameObject());
    return out;
  }
  engine::Harness h;
};

}  // namespace

TEST_F(ObjectPoolTest, SparesComeOutOldestFirstThenThePoolGrows) {
  ObjectPool pool("ObjectPool");
  pool.CreateObject(kSpark, 3);
  const std::vector<engine::GameObject*> spares = Spares(pool, kSpark);
  ASSERT_EQ(spares.size(), 3u);
  for (engine::GameObject* s : spares) {
    // The template names its object with the whole path, yet a spare carries the short key. Keep
    // depends on that name to find the holder again.
    EXPECT_EQ(s->name(), "Spark");
    EXPECT_FALSE(s->activeSelf());
  }
  EXPECT_EQ(pool.GetObjectRoot(kSpark)->name(), "Spark");
  EXPECT_EQ(&pool.GetObjectRoot(kSpark)->transform().parent()->gameObject(), pool.RootObject());
  EXPECT_EQ(pool.RootObject()->name(), "ObjectPool");

  for (size_t i = 0; i < 3; ++i) {
    engine::GameObject* g = pool.Get(kSpark);
    EXPECT_EQ(g, spares[i]);
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(g->transform().parent(), nullptr) << "handed out at the top level";
  }
  EXPECT_FALSE(pool.HasObject(kSpark));
  // The holder is empty now, so this object is built from the template instead of being refused.
  engine::GameObject* fourth = pool.Get(kSpark);
  ASSERT_NE(fourth, nullptr);
  EXPECT_TRUE(std::find(spares.begin(), spares.end(), fourth) == spares.end());
  EXPECT_EQ(fourth->name(), "Spark");
  EXPECT_TRUE(fourth->activeInHierarchy());
  EXPECT_NE(pool.Get<Spark>(kSpark), nullptr);
}

TEST_F(ObjectPoolTest, KeptObjectIsTheNextOneHandedOutAtTheOrigin) {
  ObjectPool pool("ObjectPool");
  engine::GameObject* g = pool.Get(kSpark);
  g->transform().SetPosition({2, 5, 0});
  g->transform().SetLocalEulerAngles({0, 0, 45});
  // The flag asks for the rotation to be reset. The position goes back to the origin too, as the
  // checks below show.
  pool.Keep(g, true);
  EXPECT_TRUE(pool.HasObject(kSpark));
  EXPECT_FALSE(g->activeSelf());
  engine::GameObject* again = pool.Get(kSpark);
  // Getting the same pointer back proves reuse; a newly built object would also sit at the origin.
  EXPECT_EQ(again, g);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(again->transform().position(), engine::Vec3(0, 0, 0));
  EXPECT_NEAR(again->transform().localEulerAngles().z, 0.f, 1e-4f);

  again->transform().SetLocalEulerAngles({0, 0, 30});
  pool.Keep(again, false);
  EXPECT_NEAR(pool.Get(kSpark)->transform().localEulerAngles().z, 30.f, 1e-3f) << "rotation kept unless asked";
}

TEST_F(ObjectPoolTest, TemplatesWithTheSameFileNameShareOneHolder) {
  ObjectPool pool("ObjectPool");
  pool.CreateObject(kSpark, 1);
  // Both paths reduce to "Spark". A spare made from one template is thus handed out for the other,
  // so templates with equal file names have to be interchangeable.
  EXPECT_EQ(pool.GetObjectRoot(kSpark), pool.GetObjectRoot(kSparkElsewhere));
  EXPECT_TRUE(pool.HasObject(kSparkElsewhere));
  engine::GameObject* spare = Spares(pool, kSpark).front();
  EXPECT_EQ(pool.Get(kSparkElsewhere), spare);
  EXPECT_FALSE(pool.HasObject(kSpark));
}

TEST_F(ObjectPoolTest, UnknownTemplatesAndStrangersAreHandledWithoutHarm) {
  ObjectPool pool("ObjectPool");
  EXPECT_EQ(pool.Get("Prefabs/PoolTest/Nope"), nullptr);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "[ObjectPool]Invalid prefab path - Prefabs/PoolTest/Nope"));
  EXPECT_EQ(pool.Get<Spark>("Prefabs/PoolTest/Nope"), nullptr);
  // Get reports an unknown template by returning null and logging, whereas filling the pool in
  // advance throws.
  EXPECT_THROW(pool.CreateObject("Prefabs/PoolTest/Nope", 2), std::runtime_error);

  // An object the pool never made gets a holder of its own name and comes back only for that key.
  engine::GameObject* stranger = engine::GameObject::Create("Pebble");
  pool.Keep(stranger, true);
  EXPECT_FALSE(pool.HasObject(kSpark));
  EXPECT_TRUE(pool.HasObject("Prefabs/Anything/Pebble"));
  // No template is registered under this path. The request succeeds because a spare with the key
  // "Pebble" is waiting, so the registry is not needed.
  EXPECT_EQ(pool.Get("Prefabs/Anything/Pebble"), stranger);
  // Returning null must pass without a crash.
  pool.Keep(nullptr, true);
}

TEST(ObjectPoolKey, IsTheFileNameWithoutFoldersOrExtension) {
  struct Case {
    const char* path;
    const char* key;
  };
  // Both kinds of slash separate folders and an extension is cut off. A path ending in a slash has
  // no file name and gives an empty key.
  for (Case c : {Case{"Prefabs/Item/Coin", "Coin"}, Case{"Coin", "Coin"}, Case{"Prefabs/Effects/DustOnMove.prefab", "DustOnMove"},
                 Case{"Prefabs\\Floor\\Block2", "Block2"}, Case{"Prefabs/Floor/", ""}}) {
    EXPECT_EQ(ObjectPool::TemplateKey(c.path), c.key) << c.path;
  }
}
