#pragma once
// Map themes, chosen by a character's "Map" field. There is deliberately no member 0.
#include <cstdint>

#include "data/tables/enum_registry.h"

enum class eMapTheme : int32_t {
  Underground = 1,
  Castle = 2,
  Desert = 3,
  Pyramid = 4,
  Roof = 5,
  Skeleton = 6,
  Snow = 7,
  Baseball = 8,
};

template <>
struct Oakhollow::EnumInfo<eMapTheme> {
  static constexpr const char* Name = "eMapTheme";
};
