// Which body each collider rides: a body coming or going looks only at its own colliders, and any order
// of switching bodies, colliders and objects on and off leaves every collider on its nearest body.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// A floor of a tall tower: a kinematic body with a slab and two posts, and a static wall beside it.
GameObject* MakeFloor(int index) {
  GameObject* floor = GameObject::Create("floor", nullptr, false);
  floor->transform().SetPosition({0, static_cast<float>(index) * 2, 0});
  floor->AddComponent<Rigidbody2D>()->SetKinematic(true);
  floor->AddComponent<BoxCollider2D>()->SetSize({4, 0.5f});
  for (float x : {-1.5f, 1.5f}) {
    GameObject* post = GameObject::Create("post", &floor->transform());
    post->transform().SetLocalPosition({x, 0.5f, 0});
    post->AddComponent<BoxCollider2D>();
  }
  floor->SetActive(true);
  MakeBox({"wall", {3, static_cast<float>(index) * 2}, {0.5f, 2}});
  return floor;
}

struct ActivationCost {
  uint64_t on = 0;
  uint64_t off = 0;
};

ActivationCost CostOfOneFloorBodyIn(int floors) {
  Harness h(OneStepPerFrame());
  GameObject* top = nullptr;
  for (int i = 0; i < floors; ++i) top = MakeFloor(i);
  h.Step();
  Physics2D& physics = Physics2D::Get();
  auto* rb = top->GetComponent<Rigidbody2D>();
  ActivationCost cost;
  uint64_t before = physics.bodyColliderVisits();
  rb->SetEnabled(false);
  cost.off = physics.bodyColliderVisits() - before;
  EXPECT_EQ(top->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
  before = physics.bodyColliderVisits();
  rb->SetEnabled(true);
  cost.on = physics.bodyColliderVisits() - before;
  EXPECT_EQ(top->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  return cost;
}

// The body a collider should ride: the nearest one in the world on its own object or above it.
Rigidbody2D* NearestBody(const Collider2D& c) {
  for (Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && rb->inWorld()) return rb;
  return nullptr;
}

}  // namespace

TEST(BodyIndex, ABodyComingOrGoingCostsItsOwnCollidersHoweverTallTheTower) {
  const ActivationCost small = CostOfOneFloorBodyIn(30);
  const ActivationCost tall = CostOfOneFloorBodyIn(960);
  EXPECT_EQ(small.on, 3u) << "the slab and its two posts";
  EXPECT_EQ(small.off, 3u);
  EXPECT_EQ(tall.on, small.on);
  EXPECT_EQ(tall.off, small.off);
}

TEST(BodyIndex, AnyOrderOfSwitchesKeepsEveryColliderOnItsNearestBody) {
  // Three trees, three levels deep; every object has a collider and every other one a body, so
  // colliders move between nested bodies and static as bodies come and go.
  Harness h(OneStepPerFrame());
  std::vector<GameObject*> objects;
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  auto add = [&](Transform* parent, int n) {
    GameObject* g = GameObject::Create("node", parent);
    g->transform().SetLocalPosition({static_cast<float>(n % 5), static_cast<float>(n / 5), 0});
    if (n % 2 == 0) {
      auto* rb = g->AddComponent<Rigidbody2D>();
      rb->SetGravityScale(0);
      bodies.push_back(rb);
    }
    colliders.push_back(g->AddComponent<BoxCollider2D>());
    objects.push_back(g);
    return &g->transform();
  };
  int n = 0;
  for (int root = 0; root < 3; ++root) {
    Transform* r = add(nullptr, n++);
    for (int child = 0; child < 2; ++child) {
      Transform* c = add(r, n++);
      for (int leaf = 0; leaf < 2; ++leaf) add(c, n++);
    }
  }

  Physics2D& physics = Physics2D::Get();
  auto check = [&](int step) {
    int inWorldColliders = 0, inWorldBodies = 0;
    for (Collider2D* c : colliders) {
      ASSERT_EQ(c->inWorld(), c->isActiveAndEnabled()) << "step " << step;
      ASSERT_EQ(c->attachedRigidbody(), c->inWorld() ? NearestBody(*c) : nullptr) << "step " << step;
      inWorldColliders += c->inWorld();
    }
    for (Rigidbody2D* rb : bodies) {
      ASSERT_EQ(rb->inWorld(), rb->isActiveAndEnabled()) << "step " << step;
      inWorldBodies += rb->inWorld();
    }
    ASSERT_EQ(physics.colliderCount(), inWorldColliders) << "step " << step;
    ASSERT_EQ(physics.bodyCount(), inWorldBodies) << "step " << step;
  };
  check(-1);

  std::mt19937 random(23);
  for (int step = 0; step < 600; ++step) {
    switch (random() % 3) {
      case 0: {
        GameObject* g = objects[random() % objects.size()];
        g->SetActive(!g->activeSelf());
        break;
      }
      case 1: {
        Rigidbody2D* rb = bodies[random() % bodies.size()];
        rb->SetEnabled(!rb->enabled());
        break;
      }
      default: {
        Collider2D* c = colliders[random() % colliders.size()];
        c->SetEnabled(!c->enabled());
        break;
      }
    }
    check(step);
    if (HasFatalFailure()) return;
    if (step % 50 == 0) h.Step();  // the world steps with whatever is in it
  }
}
