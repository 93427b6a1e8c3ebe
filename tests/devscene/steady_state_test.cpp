// A busy tower in steady play allocates nothing in any frame: the character climbing and dropping, the
// camera, floors, hazards firing, coins, events and deferred reactions all run on what they already hold.
// The harness's event recorder and the headless sound log keep copies of their own, so both are off.
#include <gtest/gtest.h>

#include <string>

#include "tooling/scripted_play/scripted_play.h"
#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"
#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/scene/scene_manager.h"
#include "world/hazards/side_attacker.h"
#include "world/player/player.h"
#include "tooling/dev/dev_scene.h"
#include "tooling/dev/test_scene_director.h"
#include "support/game_harness.h"
#include "support_alloc/allocation_count.h"

TEST(DevTowerSteadyState, BusyFramesAllocateNothing) {
  constexpr float kFrame = 1.f / 30.f;
  GameHarness game;
  NotiCenter::SetPostObserver({});
  game->engine().GetSubsystem<engine::Audio>().SetRecording(false);
  engine::SceneManager::Register("Test/BusyTower", [] { BuildDevTower(BusyTowerFloors(30, 15)); });
  // The character climbs and drops back every two seconds, so its states, the camera and the landings
  // keep working while the hazards do.
  std::string text;
  for (int t = 1; t < 40; t += 2) text += std::to_string(t) + " tap; " + std::to_string(t) + ".8 down; ";
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(text, kFrame, script, error)) << error;
  game->LoadScene("Test/BusyTower");

  // Warm-up: every kind of object has acted at least once, every sound has been read.
  const int warmUp = 10 * 30, measured = 30 * 30;
  int frame = 0;
  for (; frame < warmUp; ++frame) {
    script.Feed(frame, game->backend());
    game->Step();
  }
  Player* player = TestSceneDirector::FindPlayerInScene();
  ASSERT_NE(player, nullptr);
  int jumps = 0, allocatingFrames = 0, firstAllocatingFrame = -1;
  size_t worst = 0;
  auto countJumps = SceneDirector::Notification().AddObserver(Notifications::PlayerJump, [&](int32_t, const NotiParams&) { ++jumps; });
  for (; frame < warmUp + measured; ++frame) {
    size_t allocations;
    {
      AllocationCount count;
      script.Feed(frame, game->backend());
      game->Step();
      allocations = count.allocations();
    }
    if (allocations == 0) continue;
    ++allocatingFrames;
    worst = std::max(worst, allocations);
    if (firstAllocatingFrame < 0) firstAllocatingFrame = frame;
  }
  EXPECT_GE(jumps, 10) << "the tower must have been busy while measured";
  EXPECT_EQ(allocatingFrames, 0) << "first at frame " << firstAllocatingFrame << ", at most " << worst
                                 << " allocations in one frame";
}
