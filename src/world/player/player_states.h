#pragma once
// The ten states of the climbing character. Each is made once by the player and keeps its fields between
// visits; Enter sets up what matters for the visit.
#include <cstdint>

#include "services/bus/noti_center.h"
#include "engine/math/vec.h"
#include "engine/scene/handle.h"
#include "foundation/fsm/fsm_state.h"

class Player;
class SceneServices;

namespace engine {
class Collider2D;
}

// Values of the look's animator parameter "StateId".
struct PlayerPose {
  static constexpr int Standing = 0;
  static constexpr int Crouching = 1;
  static constexpr int InTheAir = 2;
};

class PlayerIdleState : public FSMState<Player> {
 public:
  PlayerIdleState();
  void Enter(Player* player) override;
  void Execute(Player*) override {}
  void Exit(Player*) override {}
};

class PlayerReadyToJumpState : public FSMState<Player> {
 public:
  PlayerReadyToJumpState();
  void Enter(Player* player) override;
  void Execute(Player* player) override;
  void Exit(Player* player) override;

 private:
  engine::Handle<SceneServices> _scene;
};

class PlayerJumpState : public FSMState<Player> {
 public:
  PlayerJumpState();
  void Enter(Player* player) override;
  void Execute(Player* player) override;
  void Exit(Player* player) override;

  bool DetectedStoneToHead() const { return _detectedStoneToHead; }

 private:
  void CheckHead(Player* player, float length);

  engine::Vec2 _jumpPower{};
  bool _detectedStoneToHead = false;
};

// The states that end on a floor: while one is current it listens for the landing, snaps the body onto
// the floor at once and moves on a moment later, outside the landing post.
class PlayerLandingStateBase : public FSMState<Player> {
 public:
  explicit PlayerLandingStateBase(int stateCode);
  ~PlayerLandingStateBase() override;
  void Enter(Player* player) override;
  void Execute(Player*) override {}
  void Exit(Player* player) override;

 private:
  void OnPlayerLanded(int32_t notiID, const NotiParams& parameters);

  // The owner of the machine that owns this state, so it outlives the state.
  Player* _player = nullptr;
  // A token, not a canceller closure: states are entered on every landing and must not allocate.
  NotiCenter::Registration _playerLandingObserver;
};

class PlayerMoveState : public PlayerLandingStateBase {
 public:
  PlayerMoveState();
  void Enter(Player* player) override;

 private:
  engine::Vec2 _movePower{};
};

class PlayerFallingState : public PlayerLandingStateBase {
 public:
  PlayerFallingState();
  void Enter(Player* player) override;
};

class PlayerJumpToDownState : public PlayerLandingStateBase {
 public:
  PlayerJumpToDownState();
  void Enter(Player* player) override;
  void Exit(Player* player) override;

  engine::Collider2D* DisabledCollider() const { return _disabledCollider.get(); }

 private:
  // A handle: the floor may go back to its pool while the drop lasts.
  engine::Handle<engine::Collider2D> _disabledCollider;
};

class PlayerKilledByEnemy : public FSMState<Player> {
 public:
  PlayerKilledByEnemy();
  void Enter(Player* player) override;
  void Execute(Player*) override {}
  void Exit(Player*) override {}
};

class PlayerKilledByPoison : public FSMState<Player> {
 public:
  PlayerKilledByPoison();
  void Enter(Player* player) override;
  void Execute(Player*) override {}
  void Exit(Player*) override {}
};

class PlayerEscapeDangerState : public FSMState<Player> {
 public:
  PlayerEscapeDangerState();
  void Enter(Player* player) override;
  void Execute(Player*) override {}
  void Exit(Player* player) override;
};

class PlayerResurrectionState : public FSMState<Player> {
 public:
  PlayerResurrectionState();
  void Enter(Player* player) override;
  void Execute(Player*) override {}
  void Exit(Player* player) override;
};
