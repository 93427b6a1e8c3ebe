// A busy tower in steady play allocates nothing in a frame where nothing happens: the character,
// camera, floors, hazards and physics run their frames on what they already hold. A frame in which
// something does happen may allocate: an event is posted, a deferred reaction comes due, the character
// enters another state or a missile takes off (both register on the bus, whose canceller is allocated),
// or the camera is still nudged by a jump (each step of the nudge starts the next as a new job).
#include <gtest/gtest.h>

#include <string>

#include "engine/app/engine.h"
#include "hazards/side_attacker.h"
#include "player/player.h"
#include "scenes/dev/test_scene_director.h"

#include "app/scripted_play.h"
#include "core/notifications.h"
#include "core/delegation_worker.h"
#include "engine/scene/scene_manager.h"
#include "scenes/dev/dev_scene.h"
#include "support/game_harness.h"
#include "support_alloc/allocation_count.h"

namespace {

int ActiveMissiles() {
  int n = 0;
  for (engine::Behaviour* b : engine::Engine::Get().behaviours())
    if (auto* m = dynamic_cast<SideAttacker*>(b); m && m->isActiveAndEnabled()) ++n;
  return n;
}

}  // namespace

TEST(DevTowerSteadyState, QuietFramesAllocateNothing) {
  constexpr float kFrame = 1.f / 30.f;
  GameHarness game;
  engine::SceneManager::Register("Test/BusyTower", [] { BuildDevTower(BusyTowerFloors(30, 15)); });
  // The character climbs and drops back every two seconds, so its states, the camera and the
  // landings keep working while the hazards do.
  std::string text;
  for (int t = 1; t < 40; t += 2) text += std::to_string(t) + " tap; " + std::to_string(t) + ".8 down; ";
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::Parse(text, kFrame, script, error)) << error;
  game->LoadScene("Test/BusyTower");
  game.ClearEvents();

  // Warm-up: every kind of object has acted at least once and the event record has room.
  const int warmUp = 10 * 30, measured = 30 * 30;
  int frame = 0;
  for (; frame < warmUp; ++frame) {
    script.Feed(frame, game->backend());
    game->Step();
  }
  Player* player = TestSceneDirector::FindPlayerInScene();
  ASSERT_NE(player, nullptr);
  const size_t eventsBefore = game.events().size();
  int lastJumpFrame = -1000;
  const int nudgeFrames = 8;  // the camera's two 0.125 s nudge phases, and a frame to spare
  int quietFrames = 0, allocatingQuietFrames = 0, firstAllocatingFrame = -1;
  size_t worst = 0;
  for (; frame < warmUp + measured; ++frame) {
    const size_t before = game.events().size();
    const size_t jobsBefore = DelegationWorker::Instance()->JobCount();
    const int stateBefore = player->StateCode(), missilesBefore = ActiveMissiles();
    size_t allocations;
    {
      AllocationCount count;
      script.Feed(frame, game->backend());
      game->Step();
      allocations = count.allocations();
    }
    for (size_t i = before; i < game.events().size(); ++i)
      if (game.events()[i].code == Notifications::PlayerJump) lastJumpFrame = frame;
    if (game.events().size() != before || DelegationWorker::Instance()->JobCount() != jobsBefore ||
        player->StateCode() != stateBefore || ActiveMissiles() != missilesBefore ||
        frame - lastJumpFrame <= nudgeFrames)
      continue;
    ++quietFrames;
    if (allocations == 0) continue;
    ++allocatingQuietFrames;
    worst = std::max(worst, allocations);
    if (firstAllocatingFrame < 0) firstAllocatingFrame = frame;
  }
  EXPECT_GT(game.events().size(), eventsBefore) << "the tower must have been busy while measured";
  EXPECT_GT(quietFrames, measured / 2);
  EXPECT_EQ(allocatingQuietFrames, 0) << "first at frame " << firstAllocatingFrame << ", at most " << worst
                                      << " allocations in one frame";
}
