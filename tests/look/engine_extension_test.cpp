/*
 * Exercises the EngineExtension helpers against small scenes built inside a headless engine:
 * hierarchy walks, single-coordinate setters, aiming, vector text, random choices and tweened
 * movement. Each test owns its harness and steps it by frames, so tweens and their completion
 * callbacks advance under its control. Randomness is made predictable by swapping the engine's
 * shared random source for a scripted one, which a scope object puts back. Curved flights are
 * checked against the formula of their path as well as their end point.
 */
#include "foundation/objectfx/engine_extension.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/random.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "look_test_support.h"

using engine::GameObject;
using engine::Vec3;
using Oakhollow::EngineExtension;

namespace {

// Answers a fixed sequence of raw draws, so tests can pick the coin's side.
class ScriptedRandom : public engine::RandomSource {
 public:
  // The list must not be empty, since NextU32 takes the index modulo its size.
  explicit ScriptedRandom(std::vector<uint32_t> draws) : draws_(std::move(draws)) {}
  // Ignored, so that seeding cannot disturb the scripted sequence.
  void Seed(uint32_t) override {}
  // Starts over after the last draw: a list holding a single 0 answers 0 for as long as it is
  // asked.
  uint32_t NextU32() override { return draws_[next_++ % draws_.size()]; }

 private:
  std::vector<uint32_t> draws_;
  size_t next_ = 0;
};

// Swaps the global random source for the life of the object. SetSource hands back the source it
// replaces, and this scope owns that one until the destructor reinstalls it, so nested scopes must
// end in reverse order, as block scoping ensures.
class RandomScope {
 public:
  explicit RandomScope(std::vector<uint32_t> draws)
      : previous_(engine::Random::SetSource(std::make_unique<ScriptedRandom>(std::move(draws)))) {}
  ~RandomScope() { engine::Random::SetSource(std::move(previous_)); }

 private:
  std::unique_ptr<engine::RandomSource> previous_;
};

// Writes its object's name when it is disabled, which turns the order of deactivation into a list
// to compare. The list is borrowed and has to outlive every probe.
struct ActivationProbe : engine::Behaviour {
  std::vector<std::string>* log;
  explicit ActivationProbe(std::vector<std::string>* l) : log(l) {}
  void OnDisable() override { log->push_back(gameObject().name()); }
};

// Brings the z angle into the range up to 180 degrees on either side, so that 270 reads as -90 and
// can be compared with a signed expectation.
float Degrees(const engine::Quat& q) {
  float z = q.EulerAngles().z;
  return z > 180.f ? z - 360.f : z;
}

}  // namespace

TEST(EngineExtension, HierarchyPathsAndSceneWalk) {
  engine::Harness h;
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", &root->transform());
  GameObject* leaf = GameObject::Create("Leaf", &child->transform());
  GameObject* sibling = GameObject::Create("Sibling", &root->transform());
  GameObject* second = GameObject::Create("Second");

  // A path starts with a slash and names every ancestor from the root down to the object.
  EXPECT_EQ(EngineExtension::GetHierarchyPath(root), "/Root");
  EXPECT_EQ(EngineExtension::GetHierarchyPath(leaf), "/Root/Child/Leaf");

  std::vector<GameObject*> all = EngineExtension::GetAllObjectsInScene(engine::SceneManager::ActiveScene());
  EXPECT_EQ(all, (std::vector<GameObject*>{root, child, leaf, sibling, second})) << "depth-first pre-order";
}

TEST(EngineExtension, SetChildActiveStateVisitsChildrenBeforeTheTarget) {
  std::vector<std::string> order;  // outlives the harness, whose teardown still reports hooks
  engine::Harness h;
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", &root->transform());
  GameObject* a1 = GameObject::Create("A1", &a->transform());
  GameObject* b = GameObject::Create("B", &root->transform());
  for (GameObject* g : {root, a, a1, b}) g->AddComponent<ActivationProbe>(&order);

  EngineExtension::SetChildActiveState(root, false);
  EXPECT_EQ(order, (std::vector<std::string>{"A1", "A", "B", "Root"}));
  // Asks for each object's own flag, so children that were merely hidden by an inactive parent
  // would not pass.
  for (GameObject* g : {root, a, a1, b}) EXPECT_FALSE(g->activeSelf()) << g->name();

  EngineExtension::SetChildActiveState(root, true);
  for (GameObject* g : {root, a, a1, b}) EXPECT_TRUE(g->activeInHierarchy()) << g->name();
}

TEST(EngineExtension, SingleCoordinateSetters) {
  engine::Harness h;
  GameObject* parent = GameObject::Create("Parent");
  // The parent is moved away from the origin so that world and local coordinates differ: at world
  // x = -4 the local x is -14.
  parent->transform().SetPosition({10, 20, 0});
  GameObject* g = GameObject::Create("G", &parent->transform());
  g->transform().SetPosition({1, 2, 3});

  EngineExtension::SetPositionX(g, -4);
  EXPECT_EQ(g->transform().position(), Vec3(-4, 2, 3)) << "world position, not local";
  EngineExtension::SetPositionY(g, 7);
  EXPECT_EQ(g->transform().position(), Vec3(-4, 7, 3));

  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* label = GameObject::Create("Label", &canvas->transform())->AddComponent<engine::RectTransform>();
  label->SetAnchors({0.5f, 1}, {0.5f, 1});
  label->SetAnchoredPosition({488, -42});
  // For a rect transform the setter changes the anchored position, not the world position, and
  // leaves the other coordinate alone.
  EngineExtension::SetPositionX(label, 900);
  EXPECT_EQ(label->anchoredPosition(), engine::Vec2(900, -42));
  EngineExtension::SetPositionY(label, 100);
  EXPECT_EQ(label->anchoredPosition(), engine::Vec2(900, 100));

  auto* box = g->AddComponent<engine::BoxCollider2D>();
  box->SetOffset({0.5f, 0.25f});
  // For a box collider the same call moves the offset within its object.
  EngineExtension::SetPositionX(box, 1.5f);
  EXPECT_EQ(box->offset(), engine::Vec2(1.5f, 0.25f));
}

TEST(EngineExtension, RotateToTargetPointsUpAtTheTarget) {
  struct Case {
    // Offset from the turret, not a world position; the loop adds the turret's place to it.
    Vec3 to;
    float expectedDegrees;
  };
  const Case cases[] = {
      {{0, 5, 0}, 0},      // straight above
      {{3, 0, 0}, -90},    // to the right at the same height
      {{-3, 0, 0}, 90},    // to the left
      {{2, 2, 0}, -45},
      {{-2, -2, 0}, 135},  // below and to the left
  };
  engine::Harness h;
  GameObject* turret = GameObject::Create("Turret");
  GameObject* target = GameObject::Create("Target");
  // Away from the origin, so that using the target's position in place of the difference between
  // the two would give wrong angles.
  turret->transform().SetPosition({1, 1, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(EngineExtension::ToStringWithoutCutting(c.to));
    target->transform().SetPosition(Vec3(1, 1, 0) + c.to);
    Vec3 d = EngineExtension::RotateToTargetInHorizontal2D(turret, target);
    EXPECT_NEAR(d.Length(), 1, 1e-5);
    EXPECT_NEAR(Degrees(turret->transform().localRotation()), c.expectedDegrees, 1e-3);
    // Turning the up axis by the new rotation must give the returned unit direction, which ties
    // the rotation to the return value.
    Vec3 up = turret->transform().localRotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(up.x, d.x, 1e-4);
    EXPECT_NEAR(up.y, d.y, 1e-4);
  }
}

// The text has just as many digits as are needed to read the same float back: 0.123456789f becomes
// 0.12345679. Very large or small values switch to an exponent.
TEST(EngineExtension, VectorTextKeepsFullPrecision) {
  EXPECT_EQ(EngineExtension::ToStringWithoutCutting(engine::Vec2(1.5f, -2)), "(1.5, -2)");
  EXPECT_EQ(EngineExtension::ToStringWithoutCutting(Vec3(0.123456789f, 100000, 0)), "(0.12345679, 100000, 0)");
  EXPECT_EQ(EngineExtension::ToStringWithoutCutting(Vec3(1.0f / 3.0f, 0.1f, -0.001f)),
            "(0.33333334, 0.1, -0.001)");
  EXPECT_EQ(EngineExtension::ToStringWithoutCutting(engine::Vec2(1e20f, 2.5e-7f)), "(1e+20, 2.5e-07)");
}

// Uses the two extreme raw draws, 0 and the largest 32-bit value, to reach both sides of each
// choice.
TEST(EngineExtension, CoinAndRandomAngleFollowTheDraw) {
  engine::Harness h;
  {
    RandomScope zeros({0});
    EXPECT_FALSE(EngineExtension::YesOrNo());
  }
  {
    RandomScope ones({0xFFFFFFFFu});
    EXPECT_TRUE(EngineExtension::YesOrNo());
  }
  // A draw of 0 sends the random flight to the -90 side: for a flight to the right, downwards.
  for (auto [draw, below] : {std::pair{0u, true}, std::pair{0xFFFFFFFFu, false}}) {
    // Stays installed for the whole flight, so the side is taken from the script whenever the draw
    // happens.
    RandomScope scripted({draw});
    GameObject* g = GameObject::Create("Flyer");
    EngineExtension::MoveWithDrawingCurveRandomAngle(g, {4, 0, 0}, 1, 1, 1, engine::Ease::Linear);
    h.StepSeconds(0.5f);
    EXPECT_EQ(g->transform().position().y < 0, below) << g->transform().position().y;
    GameObject::Destroy(g);
    h.Step();
  }
}

TEST(EngineExtension, CurvedFlightBulgesSidewaysAndLandsOnTheEndPoint) {
  engine::Harness h;
  GameObject* g = GameObject::Create("Coin");
  g->transform().SetPosition({0, 0, 0});
  int completed = 0;
  constexpr float kPower = 1.5f;
  // Equal values for both power arguments fix the height of the bulge, so the exact path can be
  // computed: at x = 1 the height is 1.5 * sin(45 degrees), about 1.06, and at x = 2 it is 1.5.
  EngineExtension::MoveWithDrawingCurve(g, {4, 0, 0}, kPower, kPower, 1, engine::Ease::Linear, 90,
                                        [&] { ++completed; });
  float highest = 0;
  // A flight of one second takes about 30 frames; the limit of 40 ends the loop even if the
  // callback never comes.
  for (int frame = 0; frame < 40 && completed == 0; ++frame) {
    h.Step();
    Vec3 p = g->transform().position();
    // The path is the straight line plus power * sin(v * 180 degrees) to the side.
    EXPECT_NEAR(p.y, kPower * std::sin(p.x / 4 * 3.14159265f), 1e-4) << "frame " << frame;
    highest = std::max(highest, p.y);
  }
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(highest, kPower, 0.02f) << "the bulge peaks at power in the middle";
  EXPECT_NEAR(g->transform().position().x, 4, 1e-5);
  EXPECT_NEAR(g->transform().position().y, 0, 1e-5);
  // Further frames must not call the callback a second time.
  h.Step(5);
  EXPECT_EQ(completed, 1);
}

TEST(EngineExtension, CurvedFlightEndsQuietlyWithItsObject) {
  engine::Harness h;
  GameObject* g = GameObject::Create("Coin");
  bool completed = false;
  EngineExtension::MoveWithDrawingCurve(g, {4, 0, 0}, 1, 2, 0.5f, engine::Ease::OutQuad, -90,
                                        [&] { completed = true; });
  // 3 of the flight's 15 frames, so the object is destroyed while the tween is still running and
  // the callback must stay unused.
  h.Step(3);
  GameObject::Destroy(g);
  h.StepSeconds(1);
  EXPECT_FALSE(completed);
}

TEST(EngineExtension, PopInOvershootsBeforeSettlingAtOne) {
  engine::Harness h;
  GameObject* g = GameObject::Create("Badge");
  g->transform().SetLocalScale({3, 3, 3});
  EngineExtension::ScaleToOneWithEaseBackTween(g, 0.5f);
  // Checked before any frame is stepped: the call itself replaces the old scale of 3 with the
  // small starting one.
  EXPECT_EQ(g->transform().localScale(), Vec3(0.01f, 0.01f, 0.01f));
  float largest = 0, smallest = 1;
  // 30 frames are twice the length of the tween, so both the overshoot and the settled end fall
  // within the loop.
  for (int i = 0; i < 30; ++i) {
    h.Step();
    largest = std::max(largest, g->transform().localScale().x);
    smallest = std::min(smallest, g->transform().localScale().x);
  }
  EXPECT_GT(largest, 1.01f);
  EXPECT_GT(smallest, 0.f) << "never turned inside out on the way";
  EXPECT_EQ(g->transform().localScale(), Vec3::One());
}

TEST(EngineExtension, FlightToAnInterfaceElementFollowsItWhenItMoves) {
  engine::Harness h;  // 720 x 1280: one canvas unit per pixel
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // Half the view's height in world units: 1280 pixels show 12.8 units, so 100 pixels make one
  // unit and the screen centre (360, 640) is the world origin.
  camera->orthographicSize = 6.4f;

  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<engine::Canvas>();
  auto* canvasRect = canvasObject->AddComponent<engine::RectTransform>();
  GameObject* counter = GameObject::Create("CoinCounter", &canvasObject->transform());
  auto* counterRect = counter->AddComponent<engine::RectTransform>();
  counterRect->SetAnchors({1, 1}, {1, 1});
  // The anchor is the top right corner, so the screen point is (720 - 100, 1280 - 100). In world
  // units that is (620 - 360) / 100 = 2.6 and (1180 - 640) / 100 = 5.4.
  counterRect->SetAnchoredPosition({-100, -100});  // screen (620, 1180): world (2.6, 5.4)

  GameObject* coin = GameObject::Create("Coin");
  int completed = 0;
  EngineExtension::FollowUiObjectWithDrawingCurve(coin, canvasRect, counterRect, camera, 1, 1, 1,
                                                  engine::Ease::Linear, [&] { ++completed; });
  h.StepSeconds(0.5f);
  // Halfway, the coin is off the straight line by the curve's power.
  Vec3 mid = coin->transform().position();
  Vec3 chord = Vec3(2.6f, 5.4f, 0) * 0.5f;
  EXPECT_NEAR(Vec3::Distance(mid, chord), 1, 0.1f);

  // Moving the counter in mid-flight shows that the end point is tracked rather than fixed at the
  // start. The new screen x is 720 - 620 = 100, giving (100 - 360) / 100 = -2.6.
  counterRect->SetAnchoredPosition({-620, -100});  // moves to world (-2.6, 5.4)
  h.StepSeconds(0.6f);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(coin->transform().position().x, -2.6f, 1e-3);
  EXPECT_NEAR(coin->transform().position().y, 5.4f, 1e-3);
  // The coin stays in the plane z = 0 although the camera stands at z = -10.
  EXPECT_FLOAT_EQ(coin->transform().position().z, 0);
}

TEST(EngineExtension, MobileDeviceMeansAPhone) {
  for (auto [platform, mobile] : {std::pair{engine::Platform::Phone, true}, std::pair{engine::Platform::Desktop, false},
                                  std::pair{engine::Platform::Other, false}}) {
    engine::HarnessOptions options;
    options.platform = platform;
    // The platform is an option of the harness's construction, so every case needs a new one.
    engine::Harness h(options);
    EXPECT_EQ(EngineExtension::IsMobileDevice(), mobile);
  }
}
