#pragma once
// The ten field types of a data table and the seven kinds of value a record holds for them.
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/math/vec.h"

namespace Oakhollow {

enum class eGameDataType : int32_t {
  Int = 0,
  Float = 1,
  Text = 2,
  Vector2 = 3,
  Vector3 = 4,
  ResourceObject = 5,
  Color = 6,
  Enum = 7,
  EnumFlag = 8,
  Bool = 9,
};

// Int and EnumFlag share the integer; Text, ResourceObject and Enum share the text.
using FieldValue = std::variant<int, float, std::string, engine::Vec2, engine::Vec3, engine::Color, bool>;

// What a typed read answers when the field is missing or holds another kind. A colour reads as
// transparent black here, unlike the white a new colour field starts with.
template <class T>
T ZeroValue() {
  if constexpr (std::is_same_v<T, engine::Color>) {
    return engine::Color::Clear();
  } else {
    return T{};
  }
}

}  // namespace Oakhollow
