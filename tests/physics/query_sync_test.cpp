// Queries between steps see the world as the transforms have it now, however many came before them, and
// a still kinematic trigger (left out of the step's solving) still meets and moves as a live one.
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

TEST(QuerySync, EachQuerySeesMovesMadeSinceTheLastOne) {
  struct Case {
    const char* name;
    std::function<void(Transform& holder, Transform& body)> move;
  };
  const Case cases[] = {
      {"the body itself", [](Transform&, Transform& b) { b.SetPosition({4, 0, 0}); }},
      {"the object holding it", [](Transform& h, Transform&) { h.SetPosition({8, 0, 0}); }},
      {"turned with the holder", [](Transform& h, Transform&) { h.SetEulerAngles({0, 0, 180}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h(OneStepPerFrame());
    GameObject* holder = GameObject::Create("holder");
    GameObject* box = GameObject::Create("box", &holder->transform(), false);
    box->transform().SetLocalPosition({-4, 0, 0});
    auto* rb = box->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    box->AddComponent<BoxCollider2D>();
    box->SetActive(true);
    h.Step(2);
    // Several queries in a row with nothing moved, then a move and the same query again.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Physics2D::OverlapPoint({-4, 0}), box->GetComponent<Collider2D>());
    ASSERT_EQ(Physics2D::OverlapPoint({4, 0}), nullptr);
    c.move(holder->transform(), box->transform());
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), box->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({-4, 0}), nullptr);
    RaycastHit2D hit = Physics2D::Raycast({4, 5}, {0, -1});
    EXPECT_EQ(hit.gameObject(), box);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
  }
}

TEST(QuerySync, LayerChangeBetweenStepsRefiltersContacts) {
  Harness h(OneStepPerFrame());
  Physics2D::Get().ResetLayerCollisionMatrix();
  Physics2D::Get().IgnoreLayerCollision(TestLayers::Player, TestLayers::Enemy);
  MakeBox({.name = "floor", .position = {0, 0}, .size = {10, 1}, .layer = TestLayers::Floor});
  GameObject* faller = MakeBox({.name = "faller", .position = {0, 1.2f}, .layer = TestLayers::Player, .dynamic = true});
  h.Step(30);
  const float rest = faller->transform().position().y;
  EXPECT_NEAR(rest, 1.f, 0.05f);
  // A query first, as the game's hooks make them before the step.
  Physics2D::Raycast({5, 5}, {0, -1});
  Physics2D::Get().IgnoreLayerCollision(TestLayers::Floor, TestLayers::Enemy);
  faller->SetLayer(TestLayers::Enemy);
  h.Step(30);
  EXPECT_LT(faller->transform().position().y, rest - 1);
  Physics2D::Get().ResetLayerCollisionMatrix();
}

TEST(QuerySync, StillKinematicTriggerMeetsAndMovesAsALiveOne) {
  Harness h(OneStepPerFrame());
  std::vector<ContactLog::Entry> log;
  MakeBox({.name = "floor", .position = {0, -1}, .size = {20, 1}});
  MakeBox({.name = "player", .position = {0, 0.05f}, .dynamic = true, .log = &log});
  GameObject* missile = GameObject::Create("missile", nullptr, false);
  missile->transform().SetPosition({-6, 0, 0});
  auto* rb = missile->AddComponent<Rigidbody2D>();
  rb->SetBodyType(RigidbodyType2D::Kinematic);
  missile->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
  missile->SetActive(true);
  h.Step(20);
  EXPECT_EQ(CountOf(log, "tenter"), 0);

  // Carried by its transform, as the game's missiles are: it meets the player, stays, and leaves.
  missile->transform().SetPosition({0, 0, 0});
  h.Step(3);
  EXPECT_EQ(CountOf(log, "tenter"), 1);
  EXPECT_GE(CountOf(log, "tstay"), 1);
  missile->transform().SetPosition({6, 0, 0});
  h.Step(2);
  EXPECT_EQ(CountOf(log, "texit"), 1);

  // Given a velocity, it flies through the player; back to still, it stays where it stopped.
  rb->SetVelocity({-10, 0});
  h.Step(40);
  EXPECT_NEAR(missile->transform().position().x, 6 - 10 * 0.8f, 1e-3f);
  EXPECT_EQ(CountOf(log, "tenter"), 2);
  EXPECT_EQ(CountOf(log, "texit"), 2);
  rb->SetVelocity({0, 0});
  const float stopped = missile->transform().position().x;
  h.Step(10);
  EXPECT_FLOAT_EQ(missile->transform().position().x, stopped);
}
