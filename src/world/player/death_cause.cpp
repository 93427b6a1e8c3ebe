/*
 * Maps each cause of death to its report name and its sound path, through switches without a
 * default so that a compiler can warn about an enumerator left out.
 */
#include "world/player/death_cause.h"

std::string_view DeathCauseName(eDeathCause cause) {
  switch (cause) {
    case eDeathCause::None: return "none";
    case eDeathCause::River: return "river";
    case eDeathCause::Gas: return "gas";
    case eDeathCause::Missile: return "missile";
    case eDeathCause::Stone: return "stone";
    case eDeathCause::Monster: return "monster";
    case eDeathCause::Fall: return "fall";
  }
  return "none";
}

// Silent causes yield an empty string rather than null, so a caller may test the first character
// without a null check, as Player::OnKilled does.
const char* DeathCauseSound(eDeathCause cause) {
  switch (cause) {
    case eDeathCause::River:
    case eDeathCause::Gas: return "Sounds/SFX/LevelObjects/Poison_Shoot";
    case eDeathCause::Missile: return "Sounds/SFX/LevelObjects/StoneDestroy";
    case eDeathCause::Stone: return "Sounds/SFX/LevelObjects/StoneHit";
    case eDeathCause::Monster: return "Sounds/SFX/LevelObjects/dirty_mob";
    case eDeathCause::None:
    case eDeathCause::Fall: return "";
  }
  return "";
}
