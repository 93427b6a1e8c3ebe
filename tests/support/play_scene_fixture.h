#pragma once
// The play scene "Game" on the headless harness, as the play-scene suites meet it: a seeded tower, the
// director, the events posted, the first touch that starts a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "services/bus/noti_param.h"
#include "engine/math/vec.h"
#include "play/directors/game_scene_director.h"
#include "support/game_harness.h"

class Player;

class PlaySceneFixture : public ::testing::Test {
 protected:
  using State = GameSceneDirector::eGameState;
  static constexpr engine::Vec2 kCentre{360, 640};
  static constexpr uint32_t kSeed = 20261224;

  GameHarness game;
  GameSceneDirector* director = nullptr;

  // A new player who has been through the first-run lesson (whose own tests meet it as it comes).
  static void SaveReturningPlayer();
  // Loads the scene and runs its first frame.
  void Load();
  Player* player() const;
  int Count(int32_t code) const;
  // The parameters of the last post of the code, or null.
  const NotiParams* Last(int32_t code) const;
  // Steps until `done` (true) or the time is up (false).
  bool StepUntil(const std::function<bool()>& done, float seconds);
  // The first touch on the ready screen, and the quarter second until the run starts.
  void StartRun();
};
