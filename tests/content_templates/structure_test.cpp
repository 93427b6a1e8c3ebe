// What the later behaviours take from each template: its name (the pool key), layer, tag, box, body,
// the children they look up and the animator states and triggers they fire.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "world/game_layers.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "world/templates/level/template_parts.h"
#include "template_fixture.h"

using engine::GameObject;
using engine::Vec2;

namespace {

// The collider a root must carry. The offset is the box's centre, so a height of 0.48 at offset
// -0.24 puts the top edge at 0, the root's own height.
struct Box {
  Vec2 size;
  Vec2 offset;
  bool trigger;
};

// None demands that the root has no Rigidbody2D at all; Dynamic means one whose isKinematic() is
// false.
enum class Body { None, Dynamic, Kinematic };

// One row of expectations, which ExpectStructure holds against a freshly built root. A themed row
// stands for as many templates as there are themes, and they must all agree with it.
struct Case {
  const char* path;  // "<T>" stands for each map theme in turn
  // Holds no theme: "Prefabs/Floor/<T>/Floor" must be named plain "Floor" whichever theme it was
  // built for.
  const char* name;
  int layer;
  const char* tag;
  // nullopt is a demand too: the root must then have no BoxCollider2D.
  std::optional<Box> box;
  Body body;
  // Names that must be found under the root. A child that is not listed here does not fail the
  // test.
  std::vector<const char*> children;
  // Where the animator sits ("" the root), and the states and triggers the behaviours use.
  const char* animatorOn;
  std::vector<const char*> states;
  std::vector<const char*> triggers;
};

constexpr int kFloor = GameLayers::Floor;
constexpr int kEnemy = GameLayers::Enemy;
constexpr int kItem = GameLayers::Item;
// Null skips the animator checks, unlike "", which looks for the animator on the root itself.
const char* const kNoAnimator = nullptr;

// The rows are built once and shared by reference. Some boxes are deliberately off centre, and the
// offset has to change with the size: the gas boxes start at the root and reach to one side, so
// 2.0 wide at offset 1.0 spans 0 to 2.0, and 2.4 wide at 1.2 spans 0 to 2.4. The monster's box,
// 1.2 tall at -0.5, runs from -1.1 up to 0.1.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"Prefabs/Floor/<T>/Floor", "Floor", kFloor, "Untagged", Box{{7.2f, 0.48f}, {0, -0.24f}, false}, Body::None,
       {"Look"}, kNoAnimator, {}, {}},
      {"Prefabs/Floor/<T>/SmallFloor", "SmallFloor", kFloor, "Untagged", Box{{1.32f, 0.48f}, {0, -0.24f}, false},
       Body::None, {"Look"}, kNoAnimator, {}, {}},
      {"Prefabs/Floor/<T>/DoubleSmallFloor", "DoubleSmallFloor", kFloor, "Untagged",
       Box{{2.64f, 0.48f}, {0, -0.24f}, false}, Body::None, {"Look"}, kNoAnimator, {}, {}},
      {"Prefabs/Floor/<T>/Block1", "Block1", kFloor, "Untagged", std::nullopt, Body::None, {}, kNoAnimator, {}, {}},
      {"Prefabs/Floor/<T>/Block2", "Block2", kFloor, "Untagged", std::nullopt, Body::None, {}, kNoAnimator, {}, {}},
      {"Prefabs/Floor/<T>/Block3", "Block3", kFloor, "Untagged", std::nullopt, Body::None, {}, kNoAnimator, {}, {}},
      {"Prefabs/LevelObjects/<T>/Stone", "Stone", kEnemy, "Stone", Box{{0.72f, 0.72f}, {0, 0}, false}, Body::Dynamic,
       {}, "", {"Idle", "Block"}, {"Block"}},
      {"Prefabs/LevelObjects/<T>/SideAttacker", "SideAttacker", kEnemy, "Untagged",
       Box{{0.64f, 0.36f}, {-0.08f, 0}, true}, Body::Kinematic, {"Look"}, "Look", {"fly"}, {}},
      {"Prefabs/LevelObjects/PoisonGasObject", "PoisonGasObject", kEnemy, "Untagged", Box{{2.0f, 0.8f}, {1.0f, 0}, true},
       Body::None, {"Vent", "Gas"}, kNoAnimator, {}, {}},
      {"Prefabs/LevelObjects/LongPoisonGasObject", "LongPoisonGasObject", kEnemy, "Untagged",
       Box{{2.4f, 0.8f}, {1.2f, 0}, true}, Body::None, {"Vent", "Gas"}, kNoAnimator, {}, {}},
      {"Prefabs/LevelObjects/SideAttackerSignal", "SideAttackerSignal", engine::Layers::Default, "Untagged",
       std::nullopt, Body::None, {}, "", {"signal"}, {"signal"}},
      {"Prefabs/LevelObjects/ToxicMonObject", "ToxicMonObject", kEnemy, "Untagged", Box{{0.6f, 1.2f}, {0, -0.5f}, true},
       Body::None, {"Look"}, "Look", {"idle", "drop"}, {"drop"}},
      {"Prefabs/Item/Coin", "Coin", kItem, "Untagged", Box{{0.48f, 0.48f}, {0, 0}, true}, Body::None, {}, "", {"spin"},
       {}},
      {"Prefabs/Item/CoinPocketObject", "CoinPocketObject", kItem, "Untagged", Box{{0.56f, 0.64f}, {0, -0.08f}, true},
       Body::None, {"Pocket"}, "Pocket", {"hop"}, {}},
      {"Prefabs/UI/CoinTrail", "CoinTrail", GameLayers::Effect, "Untagged", std::nullopt, Body::None, {}, "",
       {"sparkle"}, {}},
      {"Prefabs/AirBalloon", "AirBalloon", kItem, "Untagged", Box{{1.6f, 2.6f}, {0, 0.2f}, true}, Body::None, {},
       kNoAnimator, {}, {}},
      {"Prefabs/CowboyShot", "CowboyShot", engine::Layers::Default, "Untagged", Box{{0.24f, 0.4f}, {0, 0}, true},
       Body::Dynamic, {}, "", {"fly"}, {}},
      {"Prefabs/UI/GetCoinInGamePopup", "GetCoinInGamePopup", engine::Layers::UI, "Untagged", std::nullopt, Body::None,
       {"Background", "Count"}, kNoAnimator, {}, {}},
      {"Prefabs/Backgrounds/Background_default", "Background_default", engine::Layers::Default, "Untagged",
       std::nullopt, Body::None, {"Tile0", "Tile1", "Tile2"}, kNoAnimator, {}, {}},
      {"Prefabs/Backgrounds/Background_stone", "Background_stone", engine::Layers::Default, "Untagged", std::nullopt,
       Body::None, {"Tile0", "Tile1", "Tile2"}, kNoAnimator, {}, {}},
  };
  return cases;
}

// Gives null for a missing child instead of reading through it, so that callers can assert on the
// result and name the child in the message.
GameObject* Child(GameObject* root, std::string_view name) {
  engine::Transform* child = root->transform().Find(name);
  return child ? &child->gameObject() : nullptr;
}

// The animators' states must play something: a state whose animation did not load shows nothing.
void ExpectAnimator(GameObject* root, const Case& c) {
  // Reads the first character of animatorOn, so the caller must have ruled out null first. An
  // empty string picks the root, any other text a child of that name.
  GameObject* holder = *c.animatorOn ? Child(root, c.animatorOn) : root;
  // A failed ASSERT leaves only this function; ExpectStructure then carries on with its picture
  // checks.
  ASSERT_NE(holder, nullptr);
  auto* animator = holder->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  ASSERT_NE(animator->controller, nullptr);
  // The first broken state ends the checks here, since the later lines read through the pointers.
  // Missing triggers are reported one by one instead.
  for (const char* state : c.states) {
    const engine::AnimatorState* s = animator->controller->FindState(state);
    ASSERT_NE(s, nullptr) << "state " << state;
    ASSERT_NE(s->animation, nullptr) << "state " << state;
    EXPECT_FALSE(s->animation->frames.empty()) << "state " << state;
  }
  for (const char* trigger : c.triggers) {
    const auto& triggers = animator->controller->triggers;
    EXPECT_NE(std::find(triggers.begin(), triggers.end(), std::string(trigger)), triggers.end()) << trigger;
  }
}

// Compares a built root with its row. Plain values use EXPECT, so one run shows several
// mismatches; whatever later lines read through uses ASSERT, which gives up on this root only and
// lets the test go on to the next path.
void ExpectStructure(GameObject* root, const Case& c) {
  EXPECT_EQ(root->name(), c.name);
  EXPECT_EQ(root->layer(), c.layer);
  EXPECT_EQ(root->tag(), c.tag);
  EXPECT_TRUE(root->activeSelf());

  auto* box = root->GetComponent<engine::BoxCollider2D>();
  // Presence must agree both ways: a box too many fails like a missing one. Past this line a
  // non-null box also means that c.box holds a value, which the reads below rely on.
  ASSERT_EQ(box != nullptr, c.box.has_value());
  if (box != nullptr) {
    EXPECT_NEAR(box->size().x, c.box->size.x, 1e-4f);
    EXPECT_NEAR(box->size().y, c.box->size.y, 1e-4f);
    EXPECT_NEAR(box->offset().x, c.box->offset.x, 1e-4f);
    EXPECT_NEAR(box->offset().y, c.box->offset.y, 1e-4f);
    EXPECT_EQ(box->isTrigger(), c.box->trigger);
  }
  auto* body = root->GetComponent<engine::Rigidbody2D>();
  ASSERT_EQ(body != nullptr, c.body != Body::None);
  if (body != nullptr) {
    // The row says Dynamic or Kinematic by now, so a false right-hand side stands for Dynamic.
    EXPECT_EQ(body->isKinematic(), c.body == Body::Kinematic);
  }

  for (const char* child : c.children) {
    GameObject* g = Child(root, child);
    ASSERT_NE(g, nullptr) << "child " << child;
    // Rays and contacts that hit a child ask its layer.
    EXPECT_EQ(g->layer(), c.layer) << "child " << child;
  }
  if (c.animatorOn) ExpectAnimator(root, c);

  // Everything drawn has its picture: a missing frame would draw nothing and only warn.
  for (auto* renderer : root->GetComponentsInChildren<engine::SpriteRenderer>())
    EXPECT_NE(renderer->sprite, nullptr) << renderer->gameObject().name();
  // UI pictures are Image components, which the SpriteRenderer search above does not return.
  for (auto* image : root->GetComponentsInChildren<engine::Image>())
    EXPECT_NE(image->sprite, nullptr) << image->gameObject().name();
}

}  // namespace

using TemplateStructureTest = TemplateTest;

// Runs every row through ForTheme, Build and ExpectStructure. SCOPED_TRACE adds the built path to
// each failure, because the row alone would not tell which theme broke.
TEST_F(TemplateStructureTest, EachTemplateHasWhatItsBehaviourTakes) {
  for (const Case& c : Cases()) {
    const bool themed = std::string_view(c.path).find("<T>") != std::string_view::npos;
    for (std::string_view theme : level_templates::kThemes) {
      const std::string path = ForTheme(c.path, theme);
      SCOPED_TRACE(path);
      // Build has already reported a null root, so this only skips the checks that would read
      // through it.
      if (GameObject* root = Build(path)) ExpectStructure(root, c);
      // Without "<T>" the path is the same for every theme, so one pass is enough.
      if (!themed) break;
    }
  }
}

// Follows the Block trigger through a whole blow: Idle, Block with another sprite, then Idle again
// with the first one.
TEST_F(TemplateStructureTest, AStoneFlashesOnEachBlowAndRestsAgain) {
  GameObject* stone = Build("Prefabs/LevelObjects/Castle/Stone");
  ASSERT_NE(stone, nullptr);
  auto* animator = stone->GetComponent<engine::Animator>();
  auto* renderer = stone->GetComponent<engine::SpriteRenderer>();
  // Taken before any step, so this is the picture the template itself carries, and the one the
  // stone must return to.
  const engine::Sprite* resting = renderer->sprite;
  harness.Step();
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->SetTrigger("Block");
  harness.Step();
  EXPECT_TRUE(animator->IsInState("Block"));
  EXPECT_NE(renderer->sprite, resting) << "the blow shows its flash";
  // No trigger is fired for the way back: the controller has to leave Block by itself within this
  // half second.
  harness.StepSeconds(0.5f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_EQ(renderer->sprite, resting);
}

TEST_F(TemplateStructureTest, ThePocketHopCallsTakeOffThenLanding) {
  GameObject* pocket = Build("Prefabs/Item/CoinPocketObject");
  ASSERT_NE(pocket, nullptr);
  // Searched from the root downwards because the animator sits on the "Pocket" child.
  auto* animator = pocket->GetComponentInChildren<engine::Animator>();
  // Both handlers append to one list, so the comparison below checks order and number together: a
  // landing before the take-off, or a second OnJump within the 8/12 = 0.67 s, fails like a missing
  // call.
  std::vector<std::string> calls;
  animator->SetEventHandler("OnJump", [&] { calls.push_back("OnJump"); });
  animator->SetEventHandler("OnLand", [&] { calls.push_back("OnLand"); });
  // One hop is eight frames at 12 per second.
  harness.StepSeconds(8.f / 12.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"OnJump", "OnLand"}));
  // Build emptied the log before it built the pocket, so this covers the hop as well.
  EXPECT_EQ(Complaints(), "");
}

TEST_F(TemplateStructureTest, TheCoinLabelShowsItsCountInItsFirstTextOverItsPanel) {
  GameObject* label = Build("Prefabs/UI/GetCoinInGamePopup");
  ASSERT_NE(label, nullptr);
  // The popup writes "+N" into the first text under it and fades every graphic there.
  auto* text = label->GetComponentInChildren<engine::Text>();
  ASSERT_NE(text, nullptr);
  // The template's own text, before any count has been written into it.
  EXPECT_EQ(text->text, "+0");
  EXPECT_GE(text->fontSize, 28) << "no text on screen is smaller";
  auto* panel = label->GetComponentInChildren<engine::Image>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->type, engine::Image::Type::Sliced);
  // The Sliced type alone is not enough, the sprite must have borders as well. The null check
  // comes first so that a missing sprite fails instead of crashing.
  EXPECT_TRUE(panel->sprite && panel->sprite->sliced()) << "the panel stretches by its borders";
  // Either flag on its own fails this.
  EXPECT_FALSE(panel->raycastTarget || text->raycastTarget) << "a rising label never catches a press";
}
