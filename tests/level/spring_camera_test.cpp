/*
 * Drives a spring camera through the scene director's notifications and checks where it ends up
 * after stepped time. The fixture builds an active camera and a character that the camera does not
 * yet know; a ready notification hands the character over. From then on stop and start
 * notifications switch following off and on, and jump notifications add a brief offset. Results
 * are read from the camera's transform or from the spring's own values, so time must be stepped
 * between a notification and its effect.
 */
#include <algorithm>

#include "world/camera/spring_camera.h"
#include "services/bus/notifications.h"
#include "engine/render/camera.h"
#include "level_fixture.h"
#include "play/directors/scene_director.h"

namespace {

class SpringCameraTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Built inactive and switched on at line's end of setup, so the view size is already in place
    // when the spring component becomes active.
    engine::GameObject* object = engine::GameObject::Create("Main Camera", nullptr, false);
    object->transform().SetPosition({0, 0, -10});
    camera = object->AddComponent<engine::Camera>();
    camera->orthographicSize = 6.4f;  // 7.2 x 12.8 on the 720 x 1280 screen
    spring = object->AddComponent<SpringCamera>();
    object->SetActive(true);
    character = engine::GameObject::Create("Character");
    character->transform().SetPosition({1.5f, 10, 0});
  }
  void Post(int32_t code, const NotiParams& parameters = NotiParams::Empty()) {
    SceneDirector::Notification().Send(code, parameters);
  }
  float CameraY() const { return camera->transform().position().y; }

  engine::Camera* camera = nullptr;
  SpringCamera* spring = nullptr;
  engine::GameObject* character = nullptr;
};

TEST_F(SpringCameraTest, HoldsTheCharacterAtAQuarterOfTheScreenHeightAndNeverMovesSideways) {
  game->StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(CameraY(), 0) << "nothing to follow before a character is ready";
  Post(Notifications::ReadyToPlayer, {character});
  game->StepSeconds(0.05f);
  EXPECT_GT(CameraY(), 0.5f) << "a spring, not a jump cut";
  EXPECT_LT(CameraY(), 13.f);
  game->StepSeconds(2);
  // The orthographic size is half the view height. A character a quarter of the way up sits 6.4 *
  // (1 - 0.5) = 3.2 below the centre, so the camera settles at 13.2 for a character at 10.
  EXPECT_NEAR(CameraY(), 10 + 6.4f * (1 - 2 * 0.25f), 1e-3);
  EXPECT_FLOAT_EQ(camera->transform().position().x, 0);
  EXPECT_NEAR(camera->WorldToViewportPoint(character->transform().position()).y, 0.25f, 1e-4);

  character->transform().SetPosition({-2, 4, 0});
  game->StepSeconds(2);
  EXPECT_NEAR(CameraY(), 4 + 3.2f, 1e-3) << "down as well as up";
}

TEST_F(SpringCameraTest, StopsWhereItIsOnEachEndOfFollowingAndFollowsAgainOnStart) {
  const int32_t stops[] = {Notifications::PlayerKilledBySideAttacker, Notifications::PlayerKilledByPoison,
                           Notifications::GetOnAirballoon, Notifications::StandByGame};
  const int32_t starts[] = {Notifications::GameStart, Notifications::TutorialStart};
  Post(Notifications::ReadyToPlayer, {character});
  // Each of the eight stop and start pairs begins from a settled camera. The character climbs 6
  // while following is off, so a camera that still followed would leave the held height.
  for (int32_t stop : stops) {
    for (int32_t start : starts) {
      SCOPED_TRACE(testing::Message() << "stop " << stop << " start " << start);
      game->StepSeconds(1);
      Post(stop);
      const float held = CameraY();
      character->transform().Translate({0, 6, 0});
      game->StepSeconds(1);
      EXPECT_FLOAT_EQ(CameraY(), held);
      EXPECT_FALSE(spring->Following());
      Post(start);
      game->StepSeconds(2);
      EXPECT_NEAR(CameraY(), character->transform().position().y + 3.2f, 1e-3);
    }
  }
}

TEST_F(SpringCameraTest, ANewCharacterAfterADeathIsFollowedAndAnEmptyReadyIsIgnored) {
  Post(Notifications::ReadyToPlayer, {character});
  game->StepSeconds(1);
  Post(Notifications::PlayerKilledByPoison);
  // Carries no character, so it must neither resume following nor replace the target.
  Post(Notifications::ReadyToPlayer);
  EXPECT_FALSE(spring->Following());
  engine::GameObject* revived = engine::GameObject::Create("Revived");
  revived->transform().SetPosition({0, 20, 0});
  Post(Notifications::ReadyToPlayer, {revived});
  game->StepSeconds(2);
  EXPECT_NEAR(CameraY(), 23.2f, 1e-3);
}

TEST_F(SpringCameraTest, AJumpNudgesTheCharacterUpTheScreenBrieflyAndADropDoesNot) {
  Post(Notifications::ReadyToPlayer, {character});
  game->StepSeconds(2);
  // The sign of the parameter tells a drop from a jump: -10 must leave the offset at zero, 10 must
  // raise it.
  Post(Notifications::PlayerJump, {-10.f});
  game->StepSeconds(0.5f);
  EXPECT_FLOAT_EQ(spring->CameraYOffsetY(), 0) << "a drop gives no nudge";

  Post(Notifications::PlayerJump, {10.f});
  float highest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    game->Step();
    highest = std::max(highest, spring->CameraYOffsetY());
  }
  EXPECT_GT(highest, 0.f);
  EXPECT_LT(highest, 0.05f) << "a small nudge";
  EXPECT_FLOAT_EQ(spring->CameraYOffsetY(), 0) << "and back within a second";
}

TEST_F(SpringCameraTest, TheNudgeIsHeldAtTheHighestAllowedHeight) {
  // Far larger than any allowed nudge, so the value read two frames into the jump is the cap
  // itself. This reads the spring's own CameraY(), not the fixture's world height of the camera.
  spring->PlayerJumpOffsetY = 100;
  Post(Notifications::ReadyToPlayer, {character});
  game->StepSeconds(1);
  Post(Notifications::PlayerJump, {10.f});
  game->Step(2);
  EXPECT_FLOAT_EQ(spring->CameraY(), 0.55f);
}

}  // namespace
