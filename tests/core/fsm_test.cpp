/*
 * Drives an FSMSystem with two recording states and checks the order in which their Enter, Execute
 * and Exit hooks are called. The states write into the call list of a shared Owner, so one vector
 * shows the sequence across all of them. The fixture registers both states but does not initialize
 * the machine, which lets a test look at it before it has a current state. Refused requests are
 * checked through the captured log and through the state left unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/io/log.h"
#include "foundation/fsm/fsm_system.h"
#include "foundation/fsm/state_codes.h"

namespace {

struct Owner {
  std::vector<std::string> calls;
};

// Appends the hook and the short name to the owner's list, for example "enter idle". The code goes
// to the base class, and AddState is given the same code separately, so the two must agree.
template <int Code>
struct Recording : FSMState<Owner> {
  explicit Recording(const char* name) : FSMState<Owner>(Code), name(name) {}
  void Enter(Owner* o) override { o->calls.push_back(std::string("enter ") + name); }
  void Execute(Owner* o) override { o->calls.push_back(std::string("execute ") + name); }
  void Exit(Owner* o) override { o->calls.push_back(std::string("exit ") + name); }
  // A bare pointer that is not copied, so the text must outlive the state. The string literals
  // passed below do.
  const char* name;
};

// A named class of its own rather than a plain Recording, because the machine reports states by
// class name: the tests expect "PlayerIdleState", not "idle".
struct PlayerIdleState : Recording<StateCodes::Player::Idle> {
  PlayerIdleState() : Recording("idle") {}
};
struct PlayerJumpState : Recording<StateCodes::Player::Jump> {
  PlayerJumpState() : Recording("jump") {}
};

class FSMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto idle = std::make_unique<PlayerIdleState>();
    auto jump = std::make_unique<PlayerJumpState>();
    // The raw pointers are taken before the unique_ptrs are moved away, as those are null
    // afterwards. They stay usable while the machine owns the states.
    idleState = idle.get();
    jumpState = jump.get();
    fsm.AddState(StateCodes::Player::Idle, std::move(idle));
    fsm.AddState(StateCodes::Player::Jump, std::move(jump));
  }
  Owner owner;
  FSMSystem<Owner> fsm;
  PlayerIdleState* idleState = nullptr;
  PlayerJumpState* jumpState = nullptr;
  engine::LogCapture log;
};

}  // namespace

TEST_F(FSMTest, InitializeEntersTheFirstStateOnceWithoutAPreviousOne) {
  // AddState alone links a state to its machine; Initialize has not been called yet.
  EXPECT_EQ(idleState->OwnerSystem, &fsm);
  fsm.Update();  // no current state yet: nothing
  EXPECT_TRUE(owner.calls.empty());
  fsm.Initialize(&owner, StateCodes::Player::Idle);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"enter idle"}));
  EXPECT_EQ(fsm.GetCurrentState(), idleState);
  EXPECT_EQ(fsm.GetPreviousState(), nullptr);
  EXPECT_EQ(fsm.GetPreviousStateName(), "");
  EXPECT_EQ(fsm.CurrentStateID(), 1000);
  fsm.Update();
  EXPECT_EQ(owner.calls.back(), "execute idle");
}

TEST_F(FSMTest, ChangeExitsThenEntersAndCarriesTheArguments) {
  fsm.Initialize(&owner, StateCodes::Player::Idle);
  fsm.ChangeState(StateCodes::Player::Jump, 5, 7);
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"enter idle", "exit idle", "enter jump"}));
  EXPECT_FLOAT_EQ(jumpState->Value1, 5);
  EXPECT_FLOAT_EQ(jumpState->Value2, 7);
  EXPECT_EQ(fsm.GetPreviousState(), idleState);
  EXPECT_EQ(fsm.GetCurrentStateName(), "PlayerJumpState");
  EXPECT_EQ(fsm.GetPreviousStateName(), "PlayerIdleState");

  // Naming the current state updates its arguments without leaving it.
  owner.calls.clear();
  fsm.ChangeState(StateCodes::Player::Jump, 1.5f, 2.5f);
  EXPECT_TRUE(owner.calls.empty());
  EXPECT_FLOAT_EQ(jumpState->Value1, 1.5f);
  EXPECT_FLOAT_EQ(jumpState->Value2, 2.5f);
  EXPECT_EQ(fsm.GetPreviousState(), idleState);
}

TEST_F(FSMTest, UnknownCodesAndDuplicatesAreLoggedAndChangeNothing) {
  // No state is registered under 1234. The valid Initialize that follows shows that a refused one
  // leaves the machine ready to be started.
  fsm.Initialize(&owner, 1234);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[FSMSystem]not registered state - 1234"));
  EXPECT_EQ(fsm.Owner, nullptr) << "the owner is not stored either";
  fsm.Initialize(&owner, StateCodes::Player::Idle);
  owner.calls.clear();
  log.Clear();
  fsm.ChangeState(1234, 1, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[FSMSystem]not registered state - 1234"));
  EXPECT_EQ(fsm.GetCurrentState(), idleState);
  EXPECT_TRUE(owner.calls.empty());

  auto impostor = std::make_unique<PlayerJumpState>();
  // Looked at only before the move: AddState takes ownership, and a refused state need not outlive
  // that call.
  PlayerJumpState* rejected = impostor.get();
  EXPECT_EQ(rejected->OwnerSystem, nullptr);
  fsm.AddState(StateCodes::Player::Jump, std::move(impostor));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[FSMSystem]already registered state - 1002"));
  fsm.ChangeState(StateCodes::Player::Jump, 0, 0);
  EXPECT_EQ(fsm.GetCurrentState(), jumpState) << "the first registration stays";
}

TEST_F(FSMTest, RevertSwitchesBackAndForth) {
  fsm.RevertToPreviousState();  // nothing to revert to
  EXPECT_EQ(fsm.GetCurrentState(), nullptr);
  fsm.Initialize(&owner, StateCodes::Player::Idle);
  // The first state has no predecessor, so there is still nothing to go back to and idle stays
  // current.
  fsm.RevertToPreviousState();
  EXPECT_EQ(fsm.GetCurrentState(), idleState);
  fsm.ChangeState(StateCodes::Player::Jump, 0, 0);
  // Reverting swaps current and previous. From jump with idle behind it, the first call gives idle
  // with jump behind it, and the second restores jump with idle behind it.
  fsm.RevertToPreviousState();
  EXPECT_EQ(fsm.GetCurrentState(), idleState);
  fsm.RevertToPreviousState();
  EXPECT_EQ(fsm.GetCurrentState(), jumpState);
  EXPECT_EQ(fsm.GetPreviousState(), idleState);
}

TEST_F(FSMTest, DebugLogNamesTheStateEntered) {
  fsm.Initialize(&owner, StateCodes::Player::Idle);
  EXPECT_FALSE(log.Contains("[FSMSystem]Current State"));
  fsm.ShowDebugLog = true;
  fsm.ChangeState(StateCodes::Player::Jump, 0, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[FSMSystem]Current State - PlayerJumpState"));
}

TEST_F(FSMTest, GlobalStateRunsBeforeTheCurrentOne) {
  fsm.Initialize(&owner, StateCodes::Player::Idle);
  // A separate object, not the registered jump state. As idle is current, "execute jump" can only
  // come from the global slot. It is passed by address and must stay alive through the update.
  PlayerJumpState global;
  fsm.GlobalState = &global;
  owner.calls.clear();
  fsm.Update();
  // No "enter jump" appears: setting the global state does not enter it, and Update only executes
  // it.
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"execute jump", "execute idle"}));
}
