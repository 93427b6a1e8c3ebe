#pragma once
// "Dev": a short tower to feel the controls on. Ten floors on the play scene's geometry, with one of each
// level object beside the centre line (so five straight climbs from the ground meet nothing), a following
// camera, and a poison river that waits far below without rising.
#include <vector>

#include "data/gamedata/character_type.h"

inline constexpr const char* kDevSceneName = "Dev";

// The play scene's floor geometry, kept here so that landings read as the same floor numbers.
struct DevTowerGeometry {
  static constexpr float Floor1Y = -4.f;
  static constexpr float FloorInterval = 2.f;
  static constexpr float PlayerStartY = -3.68f;
};

// What one floor of the tower carries besides itself.
struct DevFloor {
  enum class eObject { None, Stone, PoisonGas, SideAttacker, ToxicMon, MovingFloor, CoinPocket };
  eObject object = eObject::None;
  // Where the object stands; a gas vent takes the wall on this side, a side attacker ignores it.
  float objectX = 0;
  int coins = 0;
  // The first coin; the others follow outwards, away from the centre line.
  float coinX = 0;
};

// Bottom up: the ground floor first.
std::vector<DevFloor> DevSceneFloors();
// A taller, busier tower for measuring a frame: `hazards` objects spread over the floors above the
// ground floor (stones, vents, missiles, monsters and moving floors in turn) and coins on every third.
std::vector<DevFloor> BusyTowerFloors(int floors, int hazards);
// Builds a tower scene in the active scene: director, cameras, floors with their objects, river, player.
void BuildDevTower(const std::vector<DevFloor>& floors, eCharacterType character = eCharacterType::Pelko);

// "Dev" with the default character, and "Dev/<Character>" (e.g. "Dev/Mummy") for trying each skill.
void RegisterDevScene();
