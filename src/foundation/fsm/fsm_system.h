#pragma once
// A small finite state machine: states registered under integer codes, switched by code with up to two
// float arguments. It has no clock; the owner calls Update.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/io/log.h"
#include "foundation/fsm/fsm_state.h"
#include "foundation/fsm/fsm_type_name.h"

template <class T>
class FSMSystem {
 public:
  T* Owner = nullptr;
  FSMState<T>* CurrentState = nullptr;
  FSMState<T>* PreviousState = nullptr;
  // Executed before the current state on every Update when set.
  FSMState<T>* GlobalState = nullptr;

  // The machine owns its states for its whole life; a second state under a taken code is refused.
  void AddState(int stateCode, std::unique_ptr<FSMState<T>> state) {
    if (!state) return;
    if (_stateTable.count(stateCode)) {
      engine::Log::Error("[FSMSystem]already registered state - " + std::to_string(stateCode));
      return;
    }
    state->OwnerSystem = this;
    _stateTable.emplace(stateCode, std::move(state));
  }

  void Initialize(T* owner, int stateCode) {
    FSMState<T>* state = Find(stateCode);
    if (!state) {
      engine::Log::Error("[FSMSystem]not registered state - " + std::to_string(stateCode));
      return;
    }
    Initialize(owner, state);
  }
  void Initialize(T* owner, FSMState<T>* initialState) {
    Owner = owner;
    ChangeState(initialState);
  }

  void ChangeState(int stateCode, float value1 = 0, float value2 = 0) {
    FSMState<T>* state = Find(stateCode);
    if (!state) {
      engine::Log::Error("[FSMSystem]not registered state - " + std::to_string(stateCode));
      return;
    }
    // Set before the identity check: naming the current state updates its arguments without re-entering.
    state->Value1 = value1;
    state->Value2 = value2;
    ChangeState(state);
  }

  void ChangeState(FSMState<T>* newState) {
    if (newState == CurrentState) return;
    PreviousState = CurrentState;
    if (PreviousState) PreviousState->Exit(Owner);
    CurrentState = newState;
    if (newState) newState->Enter(Owner);
    if (ShowDebugLog) engine::Log::Info("[FSMSystem]Current State - " + GetCurrentStateName());
  }

  void RevertToPreviousState() {
    if (PreviousState) ChangeState(PreviousState);
  }

  void Update() {
    if (GlobalState) GlobalState->Execute(Owner);
    if (CurrentState) CurrentState->Execute(Owner);
  }

  FSMState<T>* GetCurrentState() const { return CurrentState; }
  FSMState<T>* GetPreviousState() const { return PreviousState; }
  // 0 while no state is current.
  int CurrentStateID() const { return CurrentState ? CurrentState->StateID() : 0; }
  std::string GetCurrentStateName() const { return NameOf(CurrentState); }
  std::string GetPreviousStateName() const { return NameOf(PreviousState); }

  bool ShowDebugLog = false;

 private:
  FSMState<T>* Find(int stateCode) const {
    auto it = _stateTable.find(stateCode);
    return it == _stateTable.end() ? nullptr : it->second.get();
  }
  static std::string NameOf(const FSMState<T>* state) { return state ? FsmTypeName(typeid(*state)) : std::string(); }

  std::map<int, std::unique_ptr<FSMState<T>>> _stateTable;
};
