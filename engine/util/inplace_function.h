/*
 * Erases the type of a callable behind a static table of function pointers, one table per stored
 * type. Assign builds the callable in the buffer or on the heap and then points _ops at its table;
 * calls, copies, moves and destruction go through that table. _ops is null exactly when the object
 * is empty, and otherwise its onHeap flag tells which union member is live.
 */
#pragma once
// A callable held in place: like std::function, but with room for captures of up to `Capacity` bytes
// inside the object, so deferred work that captures a few handles and numbers costs no heap. A larger
// callable still works; it is kept on the heap, as std::function would keep it.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, size_t Capacity = 64>
class InplaceFunction;

template <class R, class... Args, size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}
  // Excluding InplaceFunction itself leaves copies and moves to their own constructors instead of
  // nesting a wrapper in a wrapper. Copyability is required because the table holds a copy entry
  // for whatever is stored.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InplaceFunction> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
             std::is_copy_constructible_v<std::decay_t<F>>)
  InplaceFunction(F&& f) {
    Assign(std::forward<F>(f));
  }
  InplaceFunction(const InplaceFunction& other) { CopyFrom(other); }
  InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(std::move(other)); }
  InplaceFunction& operator=(const InplaceFunction& other) {
    // Without this test, Reset would destroy the source before it is copied.
    if (this != &other) {
      Reset();
      CopyFrom(other);
    }
    return *this;
  }
  InplaceFunction& operator=(InplaceFunction&& other) noexcept {
    if (this != &other) {
      Reset();
      MoveFrom(std::move(other));
    }
    return *this;
  }
  InplaceFunction& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  ~InplaceFunction() { Reset(); }

  explicit operator bool() const { return _ops != nullptr; }
  // Must not be called while empty: _ops is followed without a test. The callable runs as
  // non-const even through a const wrapper, so a mutable lambda can change its captures.
  R operator()(Args... args) const { return _ops->invoke(const_cast<void*>(Target()), std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*invoke)(void*, Args&&...);
    void (*copy)(const void* from, InplaceFunction& to);
    void (*move)(void* from, InplaceFunction& to);  // leaves `from` destroyed
    void (*destroy)(void*);
    bool onHeap;
  };

  // A type whose move may throw goes to the heap, where moving only hands over a pointer; that
  // keeps the noexcept move operations true. With the default capacity of 64, a 72-byte lambda
  // goes there too.
  template <class F>
  static constexpr bool FitsInPlace = sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
                                      std::is_nothrow_move_constructible_v<F>;

  template <class F>
  static const Ops* OpsFor() {
    if constexpr (FitsInPlace<F>) {
      static const Ops ops{
          [](void* f, Args&&... a) -> R { return (*static_cast<F*>(f))(std::forward<Args>(a)...); },
          [](const void* f, InplaceFunction& to) { ::new (to._storage) F(*static_cast<const F*>(f)); },
          [](void* f, InplaceFunction& to) {
            ::new (to._storage) F(std::move(*static_cast<F*>(f)));
            static_cast<F*>(f)->~F();
          },
          [](void* f) { static_cast<F*>(f)->~F(); }, false};
      return &ops;
    } else {
      static const Ops ops{
          [](void* f, Args&&... a) -> R { return (*static_cast<F*>(f))(std::forward<Args>(a)...); },
          [](const void* f, InplaceFunction& to) { to._heap = new F(*static_cast<const F*>(f)); },
          [](void* f, InplaceFunction& to) { to._heap = f; },
          [](void* f) { delete static_cast<F*>(f); }, true};
      return &ops;
    }
  }

  template <class F>
  void Assign(F&& f) {
    using D = std::decay_t<F>;
    // A null function or member pointer leaves the wrapper empty, so operator bool reports false.
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
      if (!f) return;
    }
    if constexpr (FitsInPlace<D>)
      ::new (_storage) D(std::forward<F>(f));
    else
      _heap = new D(std::forward<F>(f));
    _ops = OpsFor<D>();
  }

  const void* Target() const { return _ops->onHeap ? _heap : static_cast<const void*>(_storage); }
  void* Target() { return _ops->onHeap ? _heap : static_cast<void*>(_storage); }

  void CopyFrom(const InplaceFunction& other) {
    if (!other._ops) return;
    other._ops->copy(other.Target(), *this);
    // Set only after the copy succeeded: if it throws during an assignment, the target stays
    // empty.
    _ops = other._ops;
  }
  void MoveFrom(InplaceFunction&& other) {
    if (!other._ops) return;
    other._ops->move(other.Target(), *this);
    _ops = other._ops;
    // The move entry has already destroyed or handed over the callable, so the source must forget
    // it or Reset would destroy it again.
    other._ops = nullptr;
    other._heap = nullptr;
  }
  void Reset() {
    if (!_ops) return;
    _ops->destroy(Target());
    _ops = nullptr;
    _heap = nullptr;
  }

  const Ops* _ops = nullptr;
  union {
    alignas(std::max_align_t) unsigned char _storage[Capacity];
    void* _heap = nullptr;
  };
};

}  // namespace engine
