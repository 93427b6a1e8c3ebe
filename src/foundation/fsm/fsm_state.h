#pragma once
// Base of every state of a state machine over owner type T.

template <class T>
class FSMSystem;

template <class T>
class FSMState {
 public:
  explicit FSMState(int stateID) : _stateID(stateID) {}
  virtual ~FSMState() = default;
  FSMState(const FSMState&) = delete;
  FSMState& operator=(const FSMState&) = delete;

  int StateID() const { return _stateID; }

  virtual void Enter(T* owner) = 0;
  virtual void Execute(T* owner) = 0;
  virtual void Exit(T* owner) = 0;

  // Set by AddState; null before.
  FSMSystem<T>* OwnerSystem = nullptr;
  // The arguments of the latest change by code that named this state.
  float Value1 = 0;
  float Value2 = 0;

 private:
  int _stateID;
};
