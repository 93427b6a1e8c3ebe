// What the play scene's objects hold of other objects, after those are destroyed the engine's way: every
// holder sees its target as gone and goes on without it, where a raw pointer would read freed memory.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "foundation/fsm/state_codes.h"
#include "play/hud/best_record_line.h"
#include "play/scenes/game/game_ui_layout.h"
#include "world/player/player.h"
#include "support/play_scene_fixture.h"

namespace {

using Codes = StateCodes::Player;

class GoneTargetsTest : public PlaySceneFixture {
 public:
  // Open to the table's cases.
  using PlaySceneFixture::director;
  using PlaySceneFixture::game;
  using PlaySceneFixture::player;
  BestRecordLine* Line() const {
    engine::GameObject* object = engine::GameObject::Find(std::string(kGameUiCanvasName) + "/BestRecordLine");
    return object ? object->GetComponent<BestRecordLine>() : nullptr;
  }

 protected:
  void SetUp() override { SaveReturningPlayer(); }
};

struct GoneCase {
  const char* target;
  // The object to destroy.
  std::function<engine::GameObject*(GoneTargetsTest&)> victim;
  // What its holders do with it afterwards, in the frames that follow.
  std::function<void(GoneTargetsTest&)> use;
  // Every holder now reads it as gone.
  std::function<void(GoneTargetsTest&)> expectGone;
};

TEST_F(GoneTargetsTest, HoldersSeeTheirTargetGoneAndCarryOn) {
  const GoneCase cases[] = {
      {"the world camera",
       [](GoneTargetsTest& t) { return &t.director->LinkedMainCamera->gameObject(); },
       [](GoneTargetsTest& t) {
         t.Line()->SetLineString(3);  // places the line through the camera
         t.game->StepSeconds(0.2f);
       },
       [](GoneTargetsTest& t) {
         EXPECT_EQ(t.director->LinkedMainCamera.get(), nullptr);
         EXPECT_EQ(t.Line()->LinkedWorldCamera.get(), nullptr);
       }},
      {"the background",
       [](GoneTargetsTest& t) { return t.director->BgObject.get(); },
       [](GoneTargetsTest& t) {
         t.player()->transform().SetPosition({0, 50, 0});  // far above: a tile would move
         t.director->AdjustBgObjectPosition();
       },
       [](GoneTargetsTest& t) {
         EXPECT_EQ(t.director->BgObject.get(), nullptr);
         EXPECT_TRUE(t.director->BgChildRenderers().empty());
       }},
      {"the character's look",
       [](GoneTargetsTest& t) { return &t.player()->LookObjectRoot->transform().GetChild(0)->gameObject(); },
       [](GoneTargetsTest& t) {
         t.player()->ChangeState(Codes::ReadyToJump);  // sets the pose on the look's animator
         t.player()->StopAnimation();
         t.game->Step();
       },
       [](GoneTargetsTest& t) { EXPECT_EQ(t.player()->LinkedAnimator.get(), nullptr); }},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.target);
    Load();
    ASSERT_NE(Line(), nullptr);
    engine::GameObject* victim = c.victim(*this);
    ASSERT_NE(victim, nullptr);
    engine::GameObject::Destroy(victim);
    game->Step();
    c.use(*this);
    c.expectGone(*this);
    EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame) << "the scene goes on";
  }
}

}  // namespace
