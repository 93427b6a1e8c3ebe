#pragma once
// The six steps of the first-run lesson, states of the play-scene director's tutorial machine. Each step
// hears the raw input the director passes on (InputOnTutorial) only while it is current, and lets
// through to the character just what the step teaches.
#include "services/input/input_broadcaster.h"
#include "services/bus/noti_center.h"
#include "engine/scene/handle.h"
#include "foundation/fsm/fsm_state.h"
#include "foundation/fsm/state_codes.h"

class GameSceneDirector;
class Player;
class SideAttackerSpot;

// What every step shares: the input registration and the HUD message.
class TutorialStep : public FSMState<GameSceneDirector> {
 public:
  ~TutorialStep() override;
  void Execute(GameSceneDirector*) override {}
  void Exit(GameSceneDirector*) override { StopListening(); }

 protected:
  using eInputType = InputBroadcaster::eInputType;
  using FSMState::FSMState;

  void ListenToInput(GameSceneDirector* director);
  void StopListening();
  virtual void OnTutorialInput(GameSceneDirector* director, eInputType type) = 0;

  static void ShowMessage(const char* key);
  static void PostInput(int32_t code);
  static void IdlePlayer(const engine::Handle<Player>& player);
  // A second into the step, a character not on `floor` is put there.
  void PutBackOnFloorLater(GameSceneDirector* director, int floor);
  // Runs `action` `seconds` later on game time, while the director of this lesson is still there.
  template <class Action>
  static void Later(GameSceneDirector* director, float seconds, Action action);

  Canceller _escaperFromTutorialInput;
};

// 1F: a tap jumps to 2F.
class JumpTutorial : public TutorialStep {
 public:
  JumpTutorial() : TutorialStep(StateCodes::Tutorial::Jump) {}
  void Enter(GameSceneDirector* director) override;

 private:
  void OnTutorialInput(GameSceneDirector* director, eInputType type) override;
  bool _lockProgressNextStep = false;
};

// 2F: holding the touch keeps the character crouched while a missile flies over.
class DownTutorial : public TutorialStep {
 public:
  // The hold that sets the missile off, in seconds.
  static constexpr float HoldingSecondsToShoot = 1.f;
  static constexpr float MissileVelocity = 12.f;

  DownTutorial() : TutorialStep(StateCodes::Tutorial::Down) {}
  void Enter(GameSceneDirector* director) override;
  void Execute(GameSceneDirector* director) override;

  engine::Handle<Player> LinkedPlayer;
  bool ShootedSideAttacker() const { return _shootedSideAttacker; }
  float ElapsedSecondsOnHoldingTouch() const { return _elapsedSecondsOnHoldingTouch; }
  SideAttackerSpot* ManualedSideAttackerSpot() const { return _manualedSideAttackerSpot.get(); }

 private:
  void OnTutorialInput(GameSceneDirector* director, eInputType type) override;

  engine::Handle<SideAttackerSpot> _manualedSideAttackerSpot;
  bool _holdingTouch = false;
  bool _shootedSideAttacker = false;
  float _elapsedSecondsOnHoldingTouch = 0;
};

// 2F: a tap jumps to 3F.
class ReadyToSideMoveTutorial : public TutorialStep {
 public:
  ReadyToSideMoveTutorial() : TutorialStep(StateCodes::Tutorial::ReadyToSideMove) {}
  void Enter(GameSceneDirector* director) override;

 private:
  void OnTutorialInput(GameSceneDirector* director, eInputType type) override;
  bool _reservedNextStep = false;
};

// 3F: sideways hops pick up both coins.
class SideMoveTutorial : public TutorialStep {
 public:
  SideMoveTutorial() : TutorialStep(StateCodes::Tutorial::SideMove) {}
  ~SideMoveTutorial() override;
  void Enter(GameSceneDirector* director) override;
  void Exit(GameSceneDirector* director) override;

  engine::Handle<Player> LinkedPlayer;
  int CoinCount() const { return _coinCount; }

 private:
  void OnTutorialInput(GameSceneDirector* director, eInputType type) override;

  Canceller _escaperFromCoinObserver;
  int _coinCount = 0;
};

// 3F: a down swipe drops back to 2F.
class DownJumpTutorial : public TutorialStep {
 public:
  DownJumpTutorial() : TutorialStep(StateCodes::Tutorial::DownJump) {}
  void Enter(GameSceneDirector* director) override;

  engine::Handle<Player> LinkedPlayer;

 private:
  void OnTutorialInput(GameSceneDirector* director, eInputType type) override;
  bool _dropped = false;
};

// The next touch ends the lesson and is the first move of the run.
class ReadyToTutorialEnd : public TutorialStep {
 public:
  ReadyToTutorialEnd() : TutorialStep(StateCodes::Tutorial::ReadyToGame) {}
  void Enter(GameSceneDirector* director) override;

 private:
  void OnTutorialInput(GameSceneDirector* director, eInputType type) override;
};
