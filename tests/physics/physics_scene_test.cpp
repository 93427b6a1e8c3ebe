/*
 * Runs small physics scenes in a headless engine and checks what bodies, colliders, triggers,
 * layers and raycasts do. A test places boxes, advances the harness by steps or seconds, then
 * compares positions, velocities and the contact entries that the boxes' logs collected. The
 * harness is set to one physics step of 0.02 s per frame, so step counts translate directly into
 * time: 50 steps are one second. Some expectations are read without stepping at all, because
 * queries, counts and body attachment must reflect a change at once.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/harness.h"
#include "engine/physics/physics2d.h"
#include "engine/time/time.h"
#include "physics_test_util.h"

using namespace engine;
using namespace physics_test;

namespace {

class PhysicsScene : public ::testing::Test {
 protected:
  std::vector<ContactLog::Entry> boxLog, floorLog;  // outlive the harness, whose teardown still reports
  Harness h{OneStepPerFrame()};
};

GameObject* MakeFloor(std::vector<ContactLog::Entry>* log, float y = 0) {
  return MakeBox({"floor", {0, y}, {7.2f, 0.2f}, TestLayers::Floor, false, false, log});
}

}  // namespace

TEST_F(PhysicsScene, DroppedBoxLandsOnceOnTheFloorAndRests) {
  MakeFloor(&floorLog);
  GameObject* box = MakeBox({"box", {0, 2}, {0.5f, 0.5f}, TestLayers::Player, true, false, &boxLog});
  h.StepSeconds(2);
  EXPECT_NEAR(box->transform().position().y, 0.1f + 0.25f, 0.03f);
  EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->velocity().y, 0, 1e-3f);
  // One entry after two seconds proves a single landing without bounces; stays are left out of the
  // log unless recordCollisionStays is set, as the next test does.
  ASSERT_EQ(boxLog.size(), 1u);
  EXPECT_EQ(boxLog[0].what, "enter");
  EXPECT_EQ(boxLog[0].other, "floor");
  ASSERT_EQ(floorLog.size(), 1u);
  EXPECT_EQ(floorLog[0].other, "box");
}

TEST_F(PhysicsScene, RestingContactReportsStayEachStepAfterTheFirstUntilItEnds) {
  MakeFloor(nullptr);
  // Starts 0.01 above its resting height of 0.35, so contact begins almost at once and most of the
  // 25 steps that follow can report a stay.
  GameObject* box = MakeBox({"box", {0, 0.36f}, {0.5f, 0.5f}, TestLayers::Player, true, false, &boxLog});
  box->GetComponent<ContactLog>()->recordCollisionStays = true;
  h.StepSeconds(0.5f);
  ASSERT_EQ(CountOf(boxLog, "enter"), 1);
  int stays = CountOf(boxLog, "stay");
  EXPECT_GT(stays, 10) << "about one stay per 0.02 s step while resting";
  EXPECT_EQ(boxLog.front().what, "enter") << "the first step of a contact reports enter, not stay";
  // Fast enough to keep the box airborne through both waits below, 0.4 s in all; a second landing
  // would add new stays and spoil the comparison.
  box->GetComponent<Rigidbody2D>()->SetVelocity({0, 8});
  h.StepSeconds(0.3f);
  EXPECT_EQ(CountOf(boxLog, "exit"), 1);
  int after = CountOf(boxLog, "stay");
  h.StepSeconds(0.1f);
  EXPECT_EQ(CountOf(boxLog, "stay"), after) << "no stays once the contact ended";
}

TEST_F(PhysicsScene, CollisionReportCarriesBothSidesAndTheFloorNormal) {
  struct Landing : Behaviour {
    Collision2D seen;
    int count = 0;
    // The report is seen from the box's side: gameObject and collider are the floor's,
    // otherCollider is the box's own, and rigidbody is null because the floor has no body.
    void OnCollisionEnter2D(const Collision2D& c) override { seen = c, ++count; }
  };
  GameObject* floor = MakeFloor(nullptr);
  GameObject* box = MakeBox({"box", {0, 1}, {0.5f, 0.5f}, TestLayers::Player, true});
  auto* landing = box->AddComponent<Landing>();
  h.StepSeconds(1);
  ASSERT_EQ(landing->count, 1);
  EXPECT_EQ(landing->seen.gameObject, floor);
  EXPECT_EQ(landing->seen.collider, floor->GetComponent<Collider2D>());
  EXPECT_EQ(landing->seen.otherCollider, box->GetComponent<Collider2D>());
  EXPECT_EQ(landing->seen.rigidbody, nullptr);
  EXPECT_NEAR(landing->seen.normal.y, -1, 1e-4f) << "points from the box towards the floor";
  // The relative velocity is the other side's minus the receiver's. The floor's is 0 and the box's
  // is negative, so y comes out positive.
  EXPECT_GT(landing->seen.relativeVelocity.y, 1) << "the floor rushes up at the falling box";
}

TEST_F(PhysicsScene, DisabledColliderFallsThroughAndReportsNothing) {
  MakeFloor(&floorLog);
  GameObject* box = MakeBox({"box", {0, 2}, {0.5f, 0.5f}, TestLayers::Player, true, false, &boxLog});
  // Switched off before the first step, so no contact can have been made; the body itself stays in
  // the world and keeps falling.
  box->GetComponent<BoxCollider2D>()->SetEnabled(false);
  h.StepSeconds(2);
  EXPECT_LT(box->transform().position().y, -5);
  EXPECT_TRUE(boxLog.empty());
  EXPECT_TRUE(floorLog.empty());
}

TEST_F(PhysicsScene, IgnoredLayerPairPassesThrough) {
  Physics2D::Get().IgnoreLayerCollision(TestLayers::Player, TestLayers::Floor);
  MakeFloor(&floorLog);
  GameObject* box = MakeBox({"box", {0, 2}, {0.5f, 0.5f}, TestLayers::Player, true, false, &boxLog});
  // A control below the ignored floor: the box must pass the first and be stopped by this one, at
  // -3 + 0.35 = -2.65, which shows that only the one layer pair was switched off.
  MakeBox({"enemyFloor", {0, -3}, {7.2f, 0.2f}, TestLayers::Enemy});
  h.StepSeconds(2);
  EXPECT_TRUE(floorLog.empty());
  EXPECT_NEAR(box->transform().position().y, -3 + 0.1f + 0.25f, 0.03f) << "other layers still collide";
}

// The matrix is each engine's own: what one changes never reaches the next, which starts from the
// project's setting.
TEST(LayerCollisionMatrix, AChangeStaysWithItsEngineAndTheNextStartsFromTheProjectsSetting) {
  // This default belongs to no engine, so it is set before one exists. The first engine then
  // changes two pairs of its own matrix, and the second must show neither change: Player and Floor
  // collide again, Enemy and Floor are ignored again.
  Physics2D::IgnoreLayerCollisionByDefault(TestLayers::Enemy, TestLayers::Floor);
  {
    Harness first(OneStepPerFrame());
    // The layers are given in the opposite order from the call that set them, since a pair has no
    // direction.
    EXPECT_TRUE(Physics2D::Get().GetIgnoreLayerCollision(TestLayers::Floor, TestLayers::Enemy));
    Physics2D::Get().IgnoreLayerCollision(TestLayers::Player, TestLayers::Floor);
    Physics2D::Get().IgnoreLayerCollision(TestLayers::Enemy, TestLayers::Floor, false);
  }
  Harness second(OneStepPerFrame());
  EXPECT_FALSE(Physics2D::Get().GetIgnoreLayerCollision(TestLayers::Player, TestLayers::Floor));
  EXPECT_TRUE(Physics2D::Get().GetIgnoreLayerCollision(TestLayers::Enemy, TestLayers::Floor));
  // Besides testing the running engine, this undoes the default set at the top, which would
  // otherwise outlast this test and reach engines created by later ones.
  Physics2D::ResetDefaultLayerCollisionMatrix();
  EXPECT_FALSE(Physics2D::Get().GetIgnoreLayerCollision(TestLayers::Enemy, TestLayers::Floor))
      << "a new project setting reaches the running engine too";
}

TEST_F(PhysicsScene, TriggerReportsEnterOnceThenStayEveryLaterStepThenExit) {
  // A body gliding down at 1 unit/s through a trigger 1 unit tall, with no gravity.
  MakeBox({"zone", {0, 0}, {2, 1}, Layers::Default, false, true, &floorLog});
  // The half heights are 0.5 and 0.1, so the overlap runs from a centre height of 0.6 down to
  // -0.6. At 1 unit/s from height 1 it begins after about 0.4 s and ends after about 1.6 s, well
  // inside the 3 s simulated.
  GameObject* box = MakeBox({"box", {0, 1}, {0.2f, 0.2f}, TestLayers::Player, true, false, &boxLog});
  auto* rb = box->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({0, -1});
  h.StepSeconds(3);

  ASSERT_EQ(CountOf(boxLog, "tenter"), 1);
  ASSERT_EQ(CountOf(boxLog, "texit"), 1);
  EXPECT_EQ(boxLog.front().what, "tenter");
  EXPECT_EQ(boxLog.back().what, "texit");
  int enterStep = boxLog.front().step, exitStep = boxLog.back().step;
  // Overlap lasts about 1.2 s = 60 steps (a little more with Box2D's skin); every step between enter and
  // exit brings exactly one stay.
  EXPECT_NEAR(exitStep - enterStep, 61, 3);
  // Both ends count: an enter at step 20 and an exit at step 81 would need 62 entries, namely the
  // enter, 60 stays and the exit.
  ASSERT_EQ(static_cast<int>(boxLog.size()), exitStep - enterStep + 1);
  for (int i = 1; i + 1 < static_cast<int>(boxLog.size()); ++i) {
    EXPECT_EQ(boxLog[static_cast<size_t>(i)].what, "tstay");
    EXPECT_EQ(boxLog[static_cast<size_t>(i)].step, enterStep + i);
  }
  EXPECT_EQ(CountOf(floorLog, "tenter"), 1) << "the trigger's own object hears it too";
  EXPECT_EQ(CountOf(floorLog, "tstay"), CountOf(boxLog, "tstay"));
  EXPECT_EQ(rb->velocity().y, -1) << "a trigger does not push";
}

TEST_F(PhysicsScene, TriggerSwitchedOffInItsStayEndsTheOverlapOnce) {
  // A gas vent turns its collider off on the first contact it sees; the other side is told it left.
  struct OneShot : Behaviour {
    int stays = 0;
    void OnTriggerStay2D(Collider2D&) override {
      ++stays;
      GetComponent<Collider2D>()->SetEnabled(false);
    }
  };
  GameObject* vent = MakeBox({"vent", {0, 0}, {2, 2}, TestLayers::Enemy, false, true});
  auto* shot = vent->AddComponent<OneShot>();
  GameObject* box = MakeBox({"box", {0, 0}, {0.2f, 0.2f}, TestLayers::Player, true, false, &boxLog});
  // Without gravity the box hangs in the middle of the vent, so nothing but the vent switching
  // itself off can end the overlap.
  box->GetComponent<Rigidbody2D>()->SetGravityScale(0);
  h.Step(10);
  EXPECT_EQ(shot->stays, 1);
  EXPECT_EQ(CountOf(boxLog, "tenter"), 1);
  EXPECT_EQ(CountOf(boxLog, "tstay"), 1) << "no stay after the collider went off, even in the same hand-out";
  EXPECT_EQ(CountOf(boxLog, "texit"), 1);
}

TEST_F(PhysicsScene, RaycastFindsTheFirstColliderOnTheAskedLayers) {
  MakeBox({"near", {0, 1}, {1, 0.2f}, TestLayers::Floor});
  MakeBox({"far", {0, 3}, {1, 0.2f}, TestLayers::Enemy});
  MakeBox({"sensor", {0, 2}, {1, 0.2f}, TestLayers::Enemy, false, true});
  // Its lower face is at 0.4, nearer to the origin than the sensor's at 1.9 and on the same layer,
  // so a disabled collider that still answered would show up as a wrong name and distance.
  GameObject* off = MakeBox({"off", {0, 0.5f}, {1, 0.2f}, TestLayers::Enemy});
  off->GetComponent<Collider2D>()->SetEnabled(false);

  struct Case {
    Vec2 origin, direction;
    float length;
    unsigned mask;
    const char* expected;  // nullptr: no hit
    // Measured in world units to the face that is hit, not in multiples of direction: a direction
    // of (0, 2) still gives 1.9 for the sensor, whose centre is at 2 and half height 0.1.
    float distance;
  };
  const unsigned enemy = Layers::Mask(TestLayers::Enemy), floor = Layers::Mask(TestLayers::Floor);
  const Case cases[] = {
      {{0, 0}, {0, 1}, 10, enemy, "sensor", 1.9f},          // the nearer floor is on another layer
      {{0, 0}, {0, 1}, 10, enemy | floor, "near", 0.9f},    // with both layers the nearer wins
      {{0, 0}, {0, 1}, 0.5f, floor, nullptr, 0},            // too short
      {{0, 0}, {0, -1}, 10, floor | enemy, nullptr, 0},     // wrong way
      {{0, 1}, {0, 1}, 5, floor, "near", 0},                // starting inside: hit at once
      {{0.2f, 0}, {0, 2}, 10, enemy, "sensor", 1.9f},       // direction need not be unit length
      {{0, 0}, {0, 0}, 10, Physics2D::kAllLayers, nullptr, 0},
  };
  for (const Case& c : cases) {
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.length, c.mask);
    SCOPED_TRACE(c.expected ? c.expected : "none");
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 0.02f);
  }

  Physics2D::queriesHitTriggers = false;
  RaycastHit2D solidOnly = Physics2D::Raycast({0, 0}, {0, 1}, 10, enemy);
  // The flag is shared by all queries, so it is restored before the assertions; a failed
  // ASSERT_TRUE leaves the test at once and would skip a later reset.
  Physics2D::queriesHitTriggers = true;
  ASSERT_TRUE(solidOnly);
  EXPECT_EQ(solidOnly.gameObject()->name(), "far");
}

TEST_F(PhysicsScene, StaticColliderFollowsItsTransform) {
  GameObject* floor = MakeFloor(&floorLog);
  // No step follows before the raycast, so the query itself has to bring the moved collider up to
  // date. The new top is at -2 + 0.1 = -1.9.
  floor->transform().SetPosition({0, -2, 0});
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, -1}, 5, Layers::Mask(TestLayers::Floor));
  ASSERT_TRUE(hit) << "queries see the move at once";
  EXPECT_NEAR(hit.point.y, -1.9f, 0.02f);

  GameObject* box = MakeBox({"box", {0, 1}, {0.5f, 0.5f}, TestLayers::Player, true, false, &boxLog});
  h.StepSeconds(2);
  EXPECT_NEAR(box->transform().position().y, -2 + 0.1f + 0.25f, 0.03f);

  // Sliding the floor away from under a resting body lets it fall.
  floor->transform().SetPosition({10, -2, 0});
  // The floor is 7.2 wide, so at x = 10 it spans 6.4 to 13.6 and leaves nothing under the box at x
  // = 0. The sleeping or resting box must notice this and fall.
  h.StepSeconds(1);
  EXPECT_LT(box->transform().position().y, -4);
  EXPECT_EQ(CountOf(boxLog, "exit"), 1);
}

TEST_F(PhysicsScene, ParentMoveCarriesAStaticChildCollider) {
  GameObject* root = GameObject::Create("level");
  GameObject* floor = MakeFloor(nullptr);
  floor->transform().SetParent(&root->transform());
  root->transform().SetPosition({0, 5, 0});
  // The ray runs from y = 10 down to 0, far enough to meet the floor at its old place too. A
  // collider left behind would be hit at 0.1 instead of 5.1.
  RaycastHit2D hit = Physics2D::Raycast({0, 10}, {0, -1}, 10, Layers::Mask(TestLayers::Floor));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.y, 5.1f, 0.02f);
}

TEST_F(PhysicsScene, TimeScaleZeroFreezesBodies) {
  GameObject* box = MakeBox({"box", {0, 5}, {0.5f, 0.5f}, TestLayers::Player, true});
  h.Step(10);
  float y = box->transform().position().y;
  Vec2 v = box->GetComponent<Rigidbody2D>()->velocity();
  Time::SetTimeScale(0);
  h.Step(30);
  // Compared exactly, since at time scale 0 the 30 frames must run no physics step at all; even
  // one would change the falling body.
  EXPECT_EQ(box->transform().position().y, y);
  EXPECT_EQ(box->GetComponent<Rigidbody2D>()->velocity().y, v.y);
  Time::SetTimeScale(1);
  h.Step(1);
  EXPECT_LT(box->transform().position().y, y);
}

TEST_F(PhysicsScene, GravityIsScaledPerBody) {
  const float scales[] = {0, 1, 2.5f};
  std::vector<Rigidbody2D*> bodies;
  for (float s : scales) {
    // The scale also sets the x position, giving 0, 10 and 25, which keeps the boxes from touching
    // one another.
    GameObject* g = MakeBox({"b", {s * 10, 0}, {0.5f, 0.5f}, Layers::Default, true});
    g->GetComponent<Rigidbody2D>()->SetGravityScale(s);
    bodies.push_back(g->GetComponent<Rigidbody2D>());
  }
  h.Step(50);  // one second
  for (size_t i = 0; i < bodies.size(); ++i)
    EXPECT_NEAR(bodies[i]->velocity().y, Physics2D::kGravity * scales[i], 0.01f) << "scale " << scales[i];
}

TEST_F(PhysicsScene, KinematicBodyMovesByVelocityOnly) {
  // The floor's top is at -0.4 and the mover's underside at -0.25. That gap lets gravity show if
  // it still acted on the kinematic body, while 50 steps at 2 units/s should give x = 2 with y
  // unchanged.
  MakeFloor(&floorLog, -0.5f);
  GameObject* g = MakeBox({"mover", {0, 0}, {0.5f, 0.5f}, Layers::Default, true});
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetKinematic(true);
  rb->SetVelocity({2, 0});
  h.Step(50);
  EXPECT_NEAR(g->transform().position().x, 2, 1e-3f);
  EXPECT_NEAR(g->transform().position().y, 0, 1e-5f);
}

TEST_F(PhysicsScene, TeleportedBodyKeepsItsVelocity) {
  GameObject* g = MakeBox({"player", {0, 0}, {0.5f, 0.5f}, TestLayers::Player, true});
  auto* rb = g->GetComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  rb->SetVelocity({0, 3});
  h.Step(1);
  g->transform().SetPosition({1, -4, 0});  // the landing snap sets the height directly
  h.Step(1);
  EXPECT_NEAR(g->transform().position().x, 1, 1e-4f);
  // One step at the kept velocity adds 3 * 0.02 = 0.06, so the body goes on from the new place to
  // -3.94.
  EXPECT_NEAR(g->transform().position().y, -4 + 3 * 0.02f, 1e-4f);
}

TEST_F(PhysicsScene, DeactivatedObjectLeavesTheWorldAndComesBack) {
  MakeFloor(&floorLog);
  GameObject* box = MakeBox({"box", {0, 1}, {0.5f, 0.5f}, TestLayers::Player, true, false, &boxLog});
  h.StepSeconds(1);
  ASSERT_EQ(CountOf(floorLog, "enter"), 1);
  Physics2D& physics = Physics2D::Get();
  // Taken while the box is in the world, because deactivating it must lower both counts
  // immediately, without a step; the floor's exit report is only checked after the next one.
  int colliders = physics.colliderCount(), bodies = physics.bodyCount();

  box->SetActive(false);
  EXPECT_EQ(physics.colliderCount(), colliders - 1);
  EXPECT_EQ(physics.bodyCount(), bodies - 1);
  h.Step(1);
  EXPECT_EQ(CountOf(floorLog, "exit"), 1) << "the floor hears the box leave";
  EXPECT_EQ(CountOf(boxLog, "exit"), 0) << "an inactive object hears nothing";

  box->SetActive(true);
  h.StepSeconds(0.5f);
  EXPECT_EQ(CountOf(floorLog, "enter"), 2);
  EXPECT_NEAR(box->transform().position().y, 0.35f, 0.03f);
}

TEST_F(PhysicsScene, ReportsToDestroyedObjectsAreDropped) {
  struct DestroyOther : Behaviour {
    // Destroys the box from inside the contact report, so the engine must cope with an object
    // vanishing while its contact is being handed out.
    void OnCollisionEnter2D(const Collision2D& c) override { GameObject::Destroy(c.gameObject); }
  };
  GameObject* floor = MakeFloor(&floorLog);
  floor->AddComponent<DestroyOther>();
  MakeBox({"box", {0, 1}, {0.5f, 0.5f}, TestLayers::Player, true, false, &boxLog});
  h.StepSeconds(1);
  EXPECT_EQ(h.Find("box"), nullptr);
  EXPECT_EQ(CountOf(floorLog, "enter"), 1);
  EXPECT_EQ(CountOf(floorLog, "exit"), 0) << "the box is gone before its exit goes out";
  EXPECT_EQ(Physics2D::Get().bodyCount(), 0);
}

TEST_F(PhysicsScene, BodyAddedAndRemovedAtRunTime) {
  MakeFloor(nullptr, -10);
  GameObject* box = MakeBox({"box", {0, 0}, {0.5f, 0.5f}, TestLayers::Player, false});
  h.Step(10);
  EXPECT_EQ(box->transform().position().y, 0) << "without a body it is static";

  auto* rb = box->AddComponent<Rigidbody2D>();
  // The new body takes over the collider already on the object at once, before any step.
  EXPECT_EQ(box->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  h.Step(10);
  float y = box->transform().position().y;
  EXPECT_LT(y, 0);

  // The game's DetachPhysics takes both away; the object then stays where it is.
  Component::Destroy(rb);
  Component::Destroy(box->GetComponent<BoxCollider2D>());
  // Component::Destroy is given a step to take effect. The one collider still counted afterwards
  // is the floor's.
  h.Step(1);
  EXPECT_EQ(box->GetComponent<Rigidbody2D>(), nullptr);
  EXPECT_EQ(Physics2D::Get().bodyCount(), 0);
  EXPECT_EQ(Physics2D::Get().colliderCount(), 1);
  float after = box->transform().position().y;
  h.Step(10);
  EXPECT_EQ(box->transform().position().y, after);
}

TEST_F(PhysicsScene, ColliderOnAChildRidesTheParentBody) {
  MakeFloor(nullptr);
  // Built inactive so that the body and its child collider enter the world together, already
  // placed and sized.
  GameObject* root = GameObject::Create("monster", nullptr, false);
  root->transform().SetPosition({0, 2, 0});
  root->AddComponent<Rigidbody2D>()->SetFreezeRotation(true);
  GameObject* feet = GameObject::Create("feet", &root->transform());
  feet->transform().SetLocalPosition({0, -0.5f, 0});
  feet->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.2f});
  root->SetActive(true);
  h.StepSeconds(2);
  EXPECT_EQ(feet->GetComponent<Collider2D>()->attachedRigidbody(), root->GetComponent<Rigidbody2D>());
  // The root rests at the floor's top, 0.1, plus half the feet's height, 0.1, plus the 0.5 by
  // which the feet hang below it: 0.7. Frozen rotation keeps the feet straight underneath, so the
  // sum holds.
  EXPECT_NEAR(root->transform().position().y, 0.1f + 0.1f + 0.5f, 0.03f);
}

TEST_F(PhysicsScene, ResizedColliderTakesEffect) {
  GameObject* g = MakeBox({"gas", {0, 0}, {0.8f, 0.8f}, TestLayers::Enemy, false, true});
  auto* box = g->GetComponent<BoxCollider2D>();
  EXPECT_FALSE(Physics2D::Raycast({1.5f, 5}, {0, -1}, 10, Layers::Mask(TestLayers::Enemy)));
  // The box first spans x from -0.4 to 0.4, so the ray at 1.5 misses. With the new size and offset
  // it spans -1.5 to 2.5, and the ray at 2.4 hits without a step in between.
  box->SetSize({4, 0.8f});
  box->SetOffset({0.5f, 0});
  EXPECT_TRUE(Physics2D::Raycast({2.4f, 5}, {0, -1}, 10, Layers::Mask(TestLayers::Enemy)));
  g->transform().SetLocalScale({0.5f, 1, 1});
  Rect r = box->bounds();
  EXPECT_NEAR(r.width, 2, 0.03f) << "scale applies to the box";
  // The scale of 0.5 applies to the offset as well as the size: the centre moves to 0.25 and the
  // half width is 1, so the left edge is at -0.75.
  EXPECT_NEAR(r.x, -1 + 0.25f, 0.03f);
}

TEST_F(PhysicsScene, TurningTheTransformTurnsTheCollider) {
  // A stick standing upright, turned flat by the game; frozen rotation must not keep it standing.
  for (bool dynamic : {false, true}) {
    SCOPED_TRACE(dynamic ? "frozen body" : "static");
    GameObject* stick = MakeBox({"stick", {0, 0}, {0.2f, 2}, TestLayers::Enemy, dynamic});
    if (dynamic) stick->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    const unsigned enemy = Layers::Mask(TestLayers::Enemy);
    // Upright, the stick reaches only 0.1 to either side and the ray at 0.8 misses; lying flat it
    // reaches 1 and is hit.
    EXPECT_FALSE(Physics2D::Raycast({0.8f, 5}, {0, -1}, 10, enemy));
    stick->transform().SetEulerAngles({0, 0, 90});
    h.Step();
    EXPECT_TRUE(Physics2D::Raycast({0.8f, 5}, {0, -1}, 10, enemy));
    // Read after the step, to show that the simulation did not write the old angle back over the
    // one the game set.
    EXPECT_NEAR(stick->transform().eulerAngles().z, 90, 0.01f);
    GameObject::Destroy(stick);
    // Completes the removal before the next pass, whose first ray expects to find nothing on this
    // layer.
    h.Step();
  }
}
