/*
 * Checks the object tree and its lifecycle: the order of component hooks, handles to destroyed
 * objects, transforms under a parent, activation, and what survives a scene change. Hooks are
 * recorded as words in a log that the test owns, and the harness is stepped to reach the points
 * where deferred work happens. Destruction and scene loads take effect at the end of a frame, so
 * several tests look both before and after a Step.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

using namespace engine;

namespace {

// Appends one word per hook to a log it does not own. The log has to be declared before the
// harness so that it is destroyed after it.
struct Probe : Behaviour {
  std::vector<std::string>* log;
  explicit Probe(std::vector<std::string>* l) : log(l) {}
  void Awake() override { log->push_back("awake"); }
  void OnEnable() override { log->push_back("enable"); }
  void Start() override { log->push_back("start"); }
  void Update() override { log->push_back("update"); }
  void OnDisable() override { log->push_back("disable"); }
  void OnDestroy() override { log->push_back("destroy"); }
};

}  // namespace

TEST(SceneGraph, LifecycleHooksRunInOrder) {
  std::vector<std::string> log;  // outlives the harness, whose teardown still reports hooks
  Harness h;
  GameObject* g = GameObject::Create("probe");
  g->AddComponent<Probe>(&log);
  // The object is active, so both hooks run inside AddComponent, before any frame. Start waits for
  // the first Step.
  EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "update"}));
  GameObject::Destroy(g);
  EXPECT_NE(h.Find("probe"), nullptr) << "destruction waits for the end of the frame";
  h.Step();
  // Only the last entry is checked, since the object still lives through this frame and may log
  // other hooks before it goes.
  EXPECT_EQ(log.back(), "destroy");
  EXPECT_EQ(h.Find("probe"), nullptr);
}

TEST(SceneGraph, DeadHandleIsAClearError) {
  Harness h;
  GameObject* g = GameObject::Create("gone");
  Handle<GameObject> handle = g->handle();
  EXPECT_TRUE(handle.alive());
  GameObject::Destroy(g);
  h.Step();
  EXPECT_FALSE(handle.alive());
  EXPECT_EQ(handle.get(), nullptr);
  // Asking a dead handle for its pointer gives null, while using it through the arrow throws
  // instead of reaching freed memory.
  EXPECT_THROW(handle->name(), DeadHandleError);
}

TEST(SceneGraph, WorldPositionFollowsParentAndSetParentKeepsIt) {
  Harness h;
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({1, 2, 0});
  parent->transform().SetLocalScale({2, 2, 1});
  GameObject* child = GameObject::Create("child", &parent->transform());
  child->transform().SetLocalPosition({1, 0, 0});
  // World position is the parent's position plus its scale times the local one: 1 + 2 * 1 = 3 for
  // x and 2 + 2 * 0 = 2 for y.
  EXPECT_FLOAT_EQ(child->transform().position().x, 3);
  EXPECT_FLOAT_EQ(child->transform().position().y, 2);

  GameObject* other = GameObject::Create("other");
  other->transform().SetPosition({-5, 0, 0});
  // With true the world position is kept and the local one recomputed: 3 - (-5) = 8 under the new
  // parent.
  child->transform().SetParent(&other->transform(), true);
  EXPECT_NEAR(child->transform().position().x, 3, 1e-5);
  EXPECT_NEAR(child->transform().localPosition().x, 8, 1e-5);
  // With false the local position is kept instead, so x stays 8 locally while the world position
  // moves with the new parent.
  child->transform().SetParent(&parent->transform(), false);
  EXPECT_NEAR(child->transform().localPosition().x, 8, 1e-5);
  EXPECT_EQ(h.Find("parent/child"), child);
}

TEST(SceneGraph, InactiveParentHidesChildrenAndDefersAwake) {
  std::vector<std::string> log;  // outlives the harness, whose teardown still reports hooks
  Harness h;
  GameObject* parent = GameObject::Create("p", nullptr, false);
  // The child itself is created active. It is inactive in the hierarchy only because of its
  // parent, and that alone holds back Awake.
  GameObject* child = GameObject::Create("c", &parent->transform());
  child->AddComponent<Probe>(&log);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child->activeInHierarchy());
  // Activating the parent delivers the hooks the child has been waiting for, within this call.
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
  parent->SetActive(false);
  EXPECT_EQ(log.back(), "disable");
  h.Step();
  // The object was switched off again before any frame ran, so its Start never became due.
  EXPECT_EQ(log.back(), "disable") << "no start or update while inactive";
}

TEST(SceneGraph, SceneChangeReplacesAllButSurvivors) {
  Harness h;
  SceneManager::Register("A", [] { GameObject::Create("inA"); });
  SceneManager::Register("B", [] { GameObject::Create("inB"); });
  h.LoadScene("A");
  // Created at run time in scene A, so without the next call it would go away together with inA.
  GameObject* keeper = GameObject::Create("keeper");
  keeper->DontDestroyOnLoad();
  EXPECT_NE(h.Find("inA"), nullptr);
  SceneManager::LoadScene("B");
  EXPECT_NE(h.Find("inA"), nullptr) << "loading waits for the end of the frame";
  h.Step();
  EXPECT_EQ(h.Find("inA"), nullptr);
  EXPECT_NE(h.Find("inB"), nullptr);
  EXPECT_EQ(h.Find("keeper"), keeper);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST(SceneGraph, ObjectsLeavingASurvivorStayWithItThroughSceneChanges) {
  Harness h;
  // An empty scene, so whatever is found after the load must have survived it.
  SceneManager::Register("Plain", [] {});
  GameObject* keeper = GameObject::Create("keeper");
  keeper->DontDestroyOnLoad();
  GameObject* child = GameObject::Create("child", &keeper->transform());
  GameObject* grandchild = GameObject::Create("grandchild", &child->transform());
  // Detaching moves the object to the top level. It must not fall into the active scene, because
  // the load below would then destroy it.
  grandchild->transform().SetParent(nullptr);
  EXPECT_EQ(grandchild->scene(), keeper->scene()) << "a surviving tree's object stays in that scene at the top";
  h.LoadScene("Plain");
  EXPECT_EQ(h.Find("grandchild"), grandchild);
  EXPECT_EQ(h.Find("keeper/child"), child);
}
