// Colliders without a body: the world never moves them, and they follow every way the game can move
// them, however far up the hierarchy the move was made.
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

// Takes the midpoint of the bounds, with the rect's x and y as its low corner. A margin that is
// equal on both sides cancels out here, so the centre can be checked to 1e-4 while the width needs
// a tolerance of 0.03.
Vec2 Center(const Collider2D& c) {
  Rect r = c.bounds();
  return {r.x + r.width / 2, r.y + r.height / 2};
}

}  // namespace

TEST(StaticCollider, FollowsEveryMoveOfItselfOrAnAncestor) {
  struct Case {
    const char* name;
    std::function<void(Transform& root, Transform& mid, Transform& leaf, Transform& elsewhere)> move;
    Vec2 center;  // where the collider ends up; it starts at (1, 0)
    float width;  // starts 1 wide
  };
  // The leaf sits at local (1, 0) under two unmoved parents, and each expected centre follows from
  // that. Root at (-2, 1) gives (-1, 1); a quarter turn of the root carries (1, 0) to (0, 1);
  // doubling mid's x scale doubles both the offset and the width, to 2.
  const Case cases[] = {
      {"own world position", [](Transform&, Transform&, Transform& l, Transform&) { l.SetPosition({3, 2, 0}); }, {3, 2}, 1},
      {"own local position", [](Transform&, Transform&, Transform& l, Transform&) { l.SetLocalPosition({0, 2, 0}); }, {0, 2}, 1},
      {"parent", [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalPosition({0, 4, 0}); }, {1, 4}, 1},
      {"grandparent", [](Transform& r, Transform&, Transform&, Transform&) { r.SetPosition({-2, 1, 0}); }, {-1, 1}, 1},
      {"grandparent turned", [](Transform& r, Transform&, Transform&, Transform&) { r.SetEulerAngles({0, 0, 90}); }, {0, 1}, 1},
      {"parent scaled", [](Transform&, Transform& m, Transform&, Transform&) { m.SetLocalScale({2, 1, 1}); }, {2, 0}, 2},
      {"moved under another object", [](Transform&, Transform&, Transform& l, Transform& e) {
         l.SetParent(&e, false);  // keeps its local place: (1, 0) from the other object
       }, {6, 5}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness for each case, so one case's move cannot leak into the next.
    Harness h(OneStepPerFrame());
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform());
    GameObject* elsewhere = GameObject::Create("elsewhere");
    elsewhere->transform().SetPosition({5, 5, 0});
    GameObject* leaf = GameObject::Create("leaf", &mid->transform(), false);
    leaf->transform().SetLocalPosition({1, 0, 0});
    leaf->AddComponent<BoxCollider2D>();
    leaf->SetActive(true);
    auto* box = leaf->GetComponent<Collider2D>();
    h.Step(3);  // synced and at rest
    ASSERT_NEAR(Center(*box).x, 1, 1e-4f);

    c.move(root->transform(), mid->transform(), leaf->transform(), elsewhere->transform());
    h.Step();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    EXPECT_NEAR(Center(*box).x, c.center.x, 1e-4f);
    EXPECT_NEAR(Center(*box).y, c.center.y, 1e-4f);
    EXPECT_NEAR(box->bounds().width, c.width, 0.03f) << "bounds include Box2D's skin";
    EXPECT_EQ(Physics2D::OverlapPoint(c.center), box) << "queries find it at its new place";
  }
}

TEST(StaticCollider, IsNeverMovedByTheWorld) {
  Harness h(OneStepPerFrame());
  GameObject* wall = MakeBox({"wall", {0, 0}, {0.2f, 3}});
  // At 40 units a second one 0.02 s step covers 0.8, more than the 0.7 that ball and wall span
  // together. Checked only at step ends, the ball would go from -0.4, just short of the wall, to
  // 0.4, already past it.
  GameObject* ball = MakeBox({"ball", {-2, 0}, {0.5f, 0.5f}, Layers::Default, true});
  auto* rb = ball->GetComponent<Rigidbody2D>();
  // Without gravity the ball stays level and meets the wall.
  rb->SetGravityScale(0);
  rb->SetMass(50);
  rb->SetVelocity({40, 0});
  h.StepSeconds(0.5f);
  EXPECT_LT(ball->transform().position().x, -0.1f) << "stopped at the wall";
  // Compared exactly, without a tolerance, so even a tiny push from the heavy ball would show.
  EXPECT_EQ(wall->transform().position().x, 0);
  EXPECT_EQ(wall->transform().position().y, 0);
  EXPECT_NEAR(Center(*wall->GetComponent<Collider2D>()).x, 0, 1e-6f);
}
