#pragma once
// The scene's event bus. Handlers of a code run at once, in registration order, in the poster's call
// stack. Cancelling only queues the removal; it is applied at the start of the next post of that code.
// A post skips, and drops, a handler whose component receiver has been freed.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "services/bus/noti_param.h"
#include "engine/scene/component.h"

// A handler bound either to a receiver and one of its member operations, or to a closure. Two bound
// handlers are equal when receiver and operation match; a closure is equal only to its own copies.
// A receiver that is a component is held weakly: once it is freed the handler does nothing, even if its
// owner forgot to cancel (and a one-shot wrapping it is safe too). A closure cannot be checked;
// Subscriptions ends those.
class NotiHandler {
 public:
  using Function = std::function<void(int32_t notiID, const NotiParams& parameters)>;

  NotiHandler() = default;
  // NotiHandler::Of<&Player::OnInput>(this)
  template <auto Method, class Receiver>
  static NotiHandler Of(Receiver* receiver) {
    NotiHandler h;
    h._receiver = receiver;
    h._method = &MethodTag<Method, Receiver>::tag;
    h._invoke = [](void* r, int32_t id, const NotiParams& p) { (static_cast<Receiver*>(r)->*Method)(id, p); };
    if constexpr (std::is_base_of_v<engine::Component, Receiver>)
      if (receiver) h.Watch(static_cast<const engine::Component&>(*receiver).weak_from_this());
    return h;
  }
  static NotiHandler Closure(Function function);
  // Lets a lambda stand wherever a handler is asked for.
  template <class F>
    requires std::is_invocable_v<F&, int32_t, const NotiParams&> && (!std::is_same_v<std::decay_t<F>, NotiHandler>)
  NotiHandler(F&& function) : NotiHandler(Closure(Function(std::forward<F>(function)))) {}

  void operator()(int32_t notiID, const NotiParams& parameters) const;
  bool operator==(const NotiHandler& other) const;
  explicit operator bool() const { return _closure || _invoke; }
  // True for a handler bound to a component that has since been freed.
  bool receiverGone() const { return _watched && _life.expired(); }

 private:
  // One address per member operation; static data is never folded together the way code can be.
  template <auto Method, class Receiver>
  struct MethodTag {
    static constexpr char tag = 0;
  };
  using Invoke = void (*)(void*, int32_t, const NotiParams&);
  friend class NotiCenter;
  static NotiHandler FromClosure(std::shared_ptr<const Function> closure) {
    NotiHandler h;
    h._closure = std::move(closure);
    return h;
  }

  // A component not (yet) owned by the scene has no weak reference to give; it stays unchecked.
  void Watch(std::weak_ptr<const engine::Component> life);

  void* _receiver = nullptr;
  const void* _method = nullptr;
  Invoke _invoke = nullptr;
  std::shared_ptr<const Function> _closure;
  // Also part of the identity: a new component at a freed one's address is not the same receiver.
  std::weak_ptr<const void> _life;
  bool _watched = false;
};

using Canceller = std::function<void()>;

class NotiCenter {
  struct Tables;

 public:
  // One registration, withdrawn by Cancel(). Keeping these instead of cancellers costs no heap: a canceller
  // closure is too large for std::function to hold inline, and registrations come and go with every state
  // change and pooled object.
  class Registration {
   public:
    Registration() = default;
    // One owner: a copy cancelled too would take out another equal registration.
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    Registration(Registration&& other) noexcept
        : _tables(std::move(other._tables)), _notiID(other._notiID), _handler(std::move(other._handler)) {
      other._tables.reset();
    }
    Registration& operator=(Registration&& other) noexcept {
      if (this != &other) {
        _tables = std::move(other._tables);
        _notiID = other._notiID;
        _handler = std::move(other._handler);
        other._tables.reset();
      }
      return *this;
    }
    // Safe after the bus is gone, and a second time; both do nothing.
    void Cancel();

   private:
    friend class NotiCenter;
    Registration(std::weak_ptr<Tables> tables, int32_t notiID, NotiHandler handler)
        : _tables(std::move(tables)), _notiID(notiID), _handler(std::move(handler)) {}
    std::weak_ptr<Tables> _tables;
    int32_t _notiID = 0;
    NotiHandler _handler;
  };

  // Sees every post on every bus before its handlers run; tests record the traffic through it.
  using PostObserver = std::function<void(const NotiCenter& bus, int32_t notiID, const NotiParams& parameters)>;

  NotiCenter();
  ~NotiCenter();
  NotiCenter(const NotiCenter&) = delete;
  NotiCenter& operator=(const NotiCenter&) = delete;

  // The canceller stays safe to call after the bus is gone; it then does nothing.
  Canceller AddObserver(int32_t notiID, NotiHandler callback);
  Registration Register(int32_t notiID, NotiHandler callback);
  // Runs once, on the first post of the code; it cannot be withdrawn before that.
  void AddObserverToOnlyOneNoti(int32_t notiID, NotiHandler callback);
  void Send(int32_t notiID, const NotiParams& parameters);
  void Send(int32_t notiID) { Send(notiID, NotiParams::Empty()); }

  // Registrations still in the table for a code, including cancelled ones not yet applied.
  size_t HandlerCount(int32_t notiID) const;
  size_t PendingRemovalCount(int32_t notiID) const;

  static void SetPostObserver(PostObserver observer);

 private:
  using HandlerTable = std::unordered_map<int32_t, std::vector<NotiHandler>>;
  static constexpr size_t kHandlersReserved = 32;
  struct Tables {
    HandlerTable observerTable;
    HandlerTable observerTableToDelete;
    // Codes whose handlers are running right now, innermost last.
    std::vector<int32_t> posting;
  };

  static void AddCallbackToTable(HandlerTable& targetTable, int32_t notiID, NotiHandler callback);
  void DeleteUnusedCallbacks(int32_t notiID);
  bool IsPosting(int32_t notiID) const;

  std::shared_ptr<Tables> _tables;
};
