#pragma once
// The twenty characters; every one has a record in the table "Character".
#include <cstdint>

#include "data/tables/enum_registry.h"

enum class eCharacterType : int32_t {
  Pelko = 0,  // the default character, always owned
  BlackGirl = 1,
  Black = 2,
  WhiteGirl = 3,
  White = 4,
  Hitter = 5,
  Pierrot = 6,
  Cowboy = 7,
  Dracula = 8,
  Indian = 9,
  Knight = 10,
  Mummy = 11,
  Nacho = 12,
  Ninja = 13,
  Pig = 14,
  Thai = 15,
  Viking = 16,
  Zombie = 17,
  Eskimo = 18,
  Skull = 19,
};

inline constexpr int kCharacterTypeCount = 20;

template <>
struct Oakhollow::EnumInfo<eCharacterType> {
  static constexpr const char* Name = "eCharacterType";
};
