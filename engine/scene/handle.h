#pragma once
// A weak reference to an engine object. Anything kept across frames (event parameters, pools, jobs)
// holds one of these, so it can tell when the object has been destroyed. Dereferencing a dead handle
// throws DeadHandleError instead of touching freed memory.
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class DeadHandleError : public std::logic_error {
 public:
  explicit DeadHandleError(const std::string& what) : std::logic_error(what) {}
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  explicit Handle(std::weak_ptr<T> ptr) : ptr_(std::move(ptr)) {}
  template <class U>
  Handle(const Handle<U>& other) : ptr_(other.weak()) {}

  // The object, or nullptr when it is gone.
  T* get() const { return ptr_.expired() ? nullptr : ptr_.lock().get(); }
  bool alive() const { return !ptr_.expired(); }
  explicit operator bool() const { return alive(); }

  T& operator*() const { return *checked(); }
  T* operator->() const { return checked(); }

  const std::weak_ptr<T>& weak() const { return ptr_; }
  void reset() { ptr_.reset(); }

  bool operator==(const Handle& o) const { return !ptr_.owner_before(o.ptr_) && !o.ptr_.owner_before(ptr_); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  T* checked() const {
    T* p = get();
    if (!p) throw DeadHandleError("dereferenced a handle to an object that was destroyed");
    return p;
  }
  std::weak_ptr<T> ptr_;
};

}  // namespace engine
