#pragma once
// What ended the character's climb, named as the reports and the bot write it.
#include <string_view>

enum class eDeathCause { None, River, Gas, Missile, Stone, Monster, Fall };

std::string_view DeathCauseName(eDeathCause cause);
// The hazard's own sound, heard with the blow so the player knows what hit; empty for none.
const char* DeathCauseSound(eDeathCause cause);
