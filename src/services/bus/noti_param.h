#pragma once
// One loosely typed slot of an event's parameter list, and the list itself. Handlers read fixed slots with
// fixed types; reading a slot as another type is a poster's bug and throws a clear error.
//
// A wrong shape is handled like any other failure of a handler: the bus lets it through to the poster,
// which in play ends the frame hook that posted (fatal) or, for a deferred job, is reported in the log and
// ends the job. Because a catch like the job's would leave it only in a muted test log, the test runner
// also installs a shape error reporter that fails the running test the moment the error is raised.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "engine/math/vec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"

// An enumeration value that remembers which enumeration it came from.
struct NotiEnum {
  const std::type_info* type = nullptr;
  int32_t value = 0;
};

class NotiParam {
 public:
  using Callback = std::function<void()>;
  using ObjectRef = engine::Handle<engine::GameObject>;
  enum class Kind { Empty, Int, UInt, Float, Bool, Enum, Vector, Text, Object, Callback };

  NotiParam() = default;
  NotiParam(int32_t v) : _value(v) {}
  NotiParam(uint32_t v) : _value(v) {}
  NotiParam(float v) : _value(v) {}
  NotiParam(bool v) : _value(v) {}
  NotiParam(const engine::Vec3& v) : _value(v) {}
  NotiParam(std::string v) : _value(std::move(v)) {}
  NotiParam(const char* v) : _value(std::string(v)) {}
  NotiParam(ObjectRef v) : _value(std::move(v)) {}
  NotiParam(engine::GameObject* v) : _value(v ? v->handle() : ObjectRef()) {}
  NotiParam(Callback v) : _value(std::move(v)) {}
  // Any lambda is a callback; without this a captureless one would slip through as a flag.
  template <class F>
    requires std::is_invocable_r_v<void, F&> && (!std::is_same_v<std::decay_t<F>, Callback>) &&
             (!std::is_pointer_v<std::decay_t<F>>)
  NotiParam(F&& function) : _value(Callback(std::forward<F>(function))) {}
  template <class E>
    requires std::is_enum_v<E>
  NotiParam(E v) : _value(NotiEnum{&typeid(E), static_cast<int32_t>(v)}) {}

  Kind kind() const { return static_cast<Kind>(_value.index()); }

  int32_t AsInt() const { return Read<int32_t>(Kind::Int); }
  uint32_t AsUInt() const { return Read<uint32_t>(Kind::UInt); }
  float AsFloat() const { return Read<float>(Kind::Float); }
  bool AsBool() const { return Read<bool>(Kind::Bool); }
  const engine::Vec3& AsVector() const { return Read<engine::Vec3>(Kind::Vector); }
  const std::string& AsText() const { return Read<std::string>(Kind::Text); }
  // The object may have been destroyed since the post; the handle tells.
  const ObjectRef& AsObject() const { return Read<ObjectRef>(Kind::Object); }
  const Callback& AsCallback() const { return Read<Callback>(Kind::Callback); }
  template <class E>
    requires std::is_enum_v<E>
  E AsEnum() const {
    const NotiEnum& e = Read<NotiEnum>(Kind::Enum);
    if (*e.type != typeid(E)) FailShape<std::logic_error>("[NotiParam] enumeration slot read as another enumeration");
    return static_cast<E>(e.value);
  }

  static const char* KindName(Kind kind);

  // Told every wrong-shape error just before it is thrown; none in play. Returns the previous one.
  using ShapeErrorReporter = void (*)(const std::string& message);
  static ShapeErrorReporter SetShapeErrorReporter(ShapeErrorReporter reporter);
  template <class Error>
  [[noreturn]] static void FailShape(const std::string& message) {
    ReportShapeError(message);
    throw Error(message);
  }

 private:
  template <class T>
  const T& Read(Kind wanted) const {
    if (const T* v = std::get_if<T>(&_value)) return *v;
    ThrowWrongKind(wanted);
  }
  [[noreturn]] void ThrowWrongKind(Kind wanted) const;
  static void ReportShapeError(const std::string& message);

  // Order matches Kind.
  std::variant<std::monostate, int32_t, uint32_t, float, bool, NotiEnum, engine::Vec3, std::string, ObjectRef,
               Callback>
      _value;
};

// The ordered parameters of one post. The slots live inline, so building and posting a list never
// touches the heap (beyond what a long text or a large callback needs on its own).
class NotiParams {
 public:
  static constexpr size_t Capacity = 4;

  NotiParams() = default;
  NotiParams(std::initializer_list<NotiParam> values);

  size_t size() const { return _count; }
  bool empty() const { return _count == 0; }
  // Throws std::out_of_range for a slot the poster did not fill.
  const NotiParam& operator[](size_t index) const;
  void Add(NotiParam value);
  void Clear();

  const NotiParam* begin() const { return _slots.data(); }
  const NotiParam* end() const { return _slots.data() + _count; }

  // The list every post without parameters shares.
  static const NotiParams& Empty();

 private:
  std::array<NotiParam, Capacity> _slots{};
  size_t _count = 0;
};
