// The director's share of the look: its string table and the dust puffs of the character.
#include <set>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/io/preferences.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/prefab_registry.h"
#include "engine/scene/scene_manager.h"
#include "look_test_support.h"
#include "world/templates/effects_dust.h"

using engine::GameObject;
using engine::Vec3;

// Creates directors in a headless engine and checks two things they provide: a string table whose
// language is settled at creation, and a pool of dust puffs. Idle puffs are inactive children of a
// holder named after their key, while a puff in play is an active root object of the scene with
// that same name, so the fixture's helpers look in both places. Tests advance time by stepping the
// harness, which ties each return to the pool to a frame. Requests made before
// InitializeEffectObjects only log a warning.
TEST(DirectorStrings, CreationSetsTheLanguageAndLoadsTheGameTables) {
  engine::Harness harness;
  EXPECT_THROW(SceneDirector::String(), std::logic_error) << "no director yet";

  // Has to come before the director is created, because creation reads the device's language when
  // no choice is stored yet.
  harness.backend().SetSystemLocale("ja_JP");
  CreateDirectorObject<SceneDirector>("Director");
  // After the second director is made, only the address of this reference is used, to tell the two
  // tables apart.
  StringTable& strings = SceneDirector::String();
  EXPECT_EQ(strings.Language(), eLanguage::Japanese);
  EXPECT_EQ(engine::Preferences::GetInt("LANGUAGE"), 3);

  harness.log().Clear();
  // A missing key is answered with the key itself, so any other text proves that the entry was
  // found.
  EXPECT_NE(strings.Get("UI", "START_AFTER_TOUCH"), "START_AFTER_TOUCH");
  EXPECT_TRUE(strings.IsExist("NAME_PELKO")) << "the one-argument lookups use the table loaded last";
  EXPECT_TRUE(harness.log().lines().empty()) << "both tables were loaded at creation";

  // The next scene's director follows the stored choice, whatever the device says.
  harness.backend().SetSystemLocale("ko_KR");
  // Korean on the device against a stored 3: the result stays Japanese, so the setting is read
  // before the locale.
  CreateDirectorObject<SceneDirector>("Director");
  EXPECT_NE(&SceneDirector::String(), &strings) << "each director owns its table";
  EXPECT_EQ(SceneDirector::String().Language(), eLanguage::Japanese);
}

namespace {

// The prefab registry is reached through static calls, so it is emptied both before and after each
// test to keep registrations from leaking into the next one.
class DustTest : public ::testing::Test {
 protected:
  // The order matters: the dust prefabs are registered first, then the director is created, and
  // only then is its pool filled.
  void SetUp() override {
    engine::Prefabs::Clear();
    RegisterDustEffectPrefabs();
    director = CreateDirectorObject<SceneDirector>("Director");
    director->InitializeEffectObjects();
  }
  void TearDown() override { engine::Prefabs::Clear(); }

  // Null when the pool has no holder for the key. Spares and SpareList use the result unchecked,
  // so they need a key that the pool knows.
  GameObject* Holder(const char* key) {
    engine::Transform* t = director->EffectPool()->RootObject()->transform().Find(key);
    return t ? &t->gameObject() : nullptr;
  }
  int Spares(const char* key) { return Holder(key)->transform().childCount(); }
  // Child order is also the order in which the pool hands the spares out, which the test with four
  // puffs relies on.
  std::vector<GameObject*> SpareList(const char* key) {
    std::vector<GameObject*> list;
    for (int i = 0; i < Spares(key); ++i) list.push_back(&Holder(key)->transform().GetChild(i)->gameObject());
    return list;
  }
  // The dust that is out of the pool right now, in the order they were taken.
  std::vector<GameObject*> InPlay(const char* key) {
    std::vector<GameObject*> list;
    for (const auto& root : engine::SceneManager::ActiveScene().roots())
      if (root->name() == key && root->activeSelf()) list.push_back(root.get());
    return list;
  }
  // Gives an empty view when there is no renderer or sprite, so a prefix check fails instead of
  // crashing. The view points into the sprite's name and owns nothing.
  static std::string_view PuffFrame(GameObject* dust) {
    auto* renderer = dust->GetComponentInChildren<engine::SpriteRenderer>();
    return renderer && renderer->sprite ? std::string_view(renderer->sprite->name) : std::string_view();
  }

  engine::Harness harness;  // 30 frames per second: 0.25 s is reached in the 8th frame
  SceneDirector* director = nullptr;
};

}  // namespace

TEST_F(DustTest, PoolStartsWithThreeSparesOfEachPuff) {
  EXPECT_EQ(director->EffectPool()->RootObject()->name(), "EffectPool");
  for (const char* key : {"DustOnMove", "DustOnJump"}) {
    SCOPED_TRACE(key);
    ASSERT_NE(Holder(key), nullptr);
    EXPECT_EQ(Spares(key), 3);
    for (GameObject* spare : SpareList(key)) EXPECT_FALSE(spare->activeSelf());
  }
}

// Each puff counts its own time. The first is requested at frame 0 and returns in frame 8; the
// second is requested at frame 3 and returns in frame 11, which is 3 + 4 + 1 + 3 steps.
TEST_F(DustTest, OverlappingPuffsEachReturnAfterTheirOwnQuarterSecond) {
  director->ShowDustOnLanding({1, -3.6f, 0});
  harness.Step(3);  // 0.1 s later
  director->ShowDustOnLanding({-1, -1.6f, 0});
  std::vector<GameObject*> out = InPlay("DustOnJump");
  ASSERT_EQ(out.size(), 2u) << "both puffs are shown";
  EXPECT_EQ(out[0]->transform().position(), Vec3(1, -3.6f, 0));
  EXPECT_EQ(out[1]->transform().position(), Vec3(-1, -1.6f, 0));

  // 7 frames are about 0.233 s, just short of the limit, so nothing may have returned yet.
  harness.Step(4);  // 7 frames after the first request
  EXPECT_EQ(InPlay("DustOnJump").size(), 2u);
  harness.Step();  // the first one's 0.25 s
  EXPECT_EQ(InPlay("DustOnJump"), std::vector<GameObject*>{out[1]});
  EXPECT_EQ(Spares("DustOnJump"), 2);
  harness.Step(3);  // the second one's 0.25 s
  EXPECT_TRUE(InPlay("DustOnJump").empty());
  EXPECT_EQ(Spares("DustOnJump"), 3);
  EXPECT_EQ(out[0]->transform().position(), Vec3::Zero()) << "spares wait at the origin";
}

TEST_F(DustTest, FourthSimultaneousPuffIsANewObject) {
  std::vector<GameObject*> spares = SpareList("DustOnJump");
  // No frame is stepped between the requests, so no puff can return and the fourth finds the three
  // spares gone.
  for (int i = 0; i < 4; ++i) director->ShowDustOnLanding({0, static_cast<float>(i), 0});
  std::vector<GameObject*> out = InPlay("DustOnJump");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(std::vector<GameObject*>(out.begin(), out.begin() + 3), spares) << "spares first, oldest first";
  EXPECT_EQ(std::set<GameObject*>(spares.begin(), spares.end()).count(out[3]), 0u);

  // 0.3 s is 9 frames, one more than a puff needs. The pool keeps what it had to add, so it grows
  // from 3 to 4.
  harness.StepSeconds(0.3f);
  EXPECT_EQ(Spares("DustOnJump"), 4) << "the new one joins the spares";
}

TEST_F(DustTest, PuffsPlayTheirAnimationAndMoveDustFacesTheHop) {
  // True mirrors the puff through a local x scale of -1; false leaves the scale at one.
  director->ShowDustOnMove({0, 0, 0}, true);
  director->ShowDustOnMove({1, 0, 0}, false);
  director->ShowDustOnLanding({2, 0, 0});
  harness.Step();
  std::vector<GameObject*> moves = InPlay("DustOnMove");
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0]->transform().localScale(), Vec3(-1, 1, 1));
  EXPECT_EQ(moves[1]->transform().localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(PuffFrame(moves[0]).substr(0, 5), "dustm");
  GameObject* landing = InPlay("DustOnJump").at(0);
  EXPECT_EQ(PuffFrame(landing).substr(0, 4), "dust");
  // The prefix "dust" also fits "dustm", so this second check is what tells the landing frames
  // from the move frames.
  EXPECT_NE(PuffFrame(landing).substr(0, 5), "dustm");

  harness.StepSeconds(0.3f);
  EXPECT_TRUE(InPlay("DustOnMove").empty());

  // A mirrored spare taken again for the other direction faces that way.
  director->ShowDustOnMove({0, 0, 0}, false);
  harness.Step();
  for (GameObject* dust : InPlay("DustOnMove")) EXPECT_EQ(dust->transform().localScale(), Vec3::One());
  EXPECT_EQ(harness.log().Count(engine::LogLevel::Warning), 0);
}

// Without InitializeEffectObjects there is no pool to take from; both kinds of request must return
// normally and leave a warning rather than throw.
TEST(DustWithoutPool, RequestsBeforeInitializationAreIgnored) {
  engine::Harness harness;
  SceneDirector* director = CreateDirectorObject<SceneDirector>("Director");
  director->ShowDustOnLanding({0, 0, 0});
  director->ShowDustOnMove({0, 0, 0}, true);
  EXPECT_TRUE(harness.log().Contains(engine::LogLevel::Warning, "[SceneDirector]effect objects are not initialized"));
}
