/*
 * Declares three int32_t enumerations for a skill, covering its condition, its effect and its
 * display, each with an EnumInfo specialisation so that generic code can get the type's name as
 * text.
 */
#pragma once
// A character's skill as its record describes it: what is counted, what fires, how it is shown.
#include <cstdint>

#include "data/tables/enum_registry.h"

enum class eSkillCondition : int32_t {
  None = 0,
  OnFloor = 1,
  OnHittedStone = 2,
  OnDamged = 3,
  OnCoin = 4,
  OnDeadByEnemy = 5,
  OnCollisionToAllType = 6,
};

enum class eSkillEffect : int32_t {
  None = 0,
  EscapeFromSideAttacker = 1,
  EscapeFromPoisonGas = 2,
  EscapeFromAllAttack = 3,
  StopLevelObjects = 4,
  SlowMovingFloors = 5,
  RemoveStone = 6,
  GetCoin = 7,
  Resurrection = 8,
  ProjectileToStone = 9,
};

enum class eSkillShow : int32_t {
  None = 0,
  GlowCharacter = 1,
  CrouchCharacter = 2,
  BlinkScreen = 3,
  UpperDragonJump = 4,
  AcquiredCoin = 5,
  ConeHighlight = 6,
  SwingTheBat = 7,
};

// The Dice template detects this Name member and then reports outcomes of the type through
// EnumName instead of as plain numbers.
template <>
struct Oakhollow::EnumInfo<eSkillCondition> {
  static constexpr const char* Name = "eSkillCondition";
};
template <>
struct Oakhollow::EnumInfo<eSkillEffect> {
  static constexpr const char* Name = "eSkillEffect";
};
template <>
struct Oakhollow::EnumInfo<eSkillShow> {
  static constexpr const char* Name = "eSkillShow";
};
