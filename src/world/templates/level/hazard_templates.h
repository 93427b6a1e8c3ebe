#pragma once
// The hazards with fixed templates: the poison gas vents "Prefabs/LevelObjects/PoisonGasObject" (short)
// and "Prefabs/LevelObjects/LongPoisonGasObject" (long), the side attacker's warning sign
// "Prefabs/LevelObjects/SideAttackerSignal" and the toxic monster "Prefabs/LevelObjects/ToxicMonObject".

#include "engine/math/vec.h"

namespace level_templates {

struct GasVentLayout {
  const char* path;
  const char* frame;  // of "Sprites/Hazards/PoisonGas"; its pivot is the wall end, the root's origin
  // The blast at scale 1: a trigger box that starts at the wall and reaches `blastLength` into the floor.
  float blastLength;
  float blastHeight;
  float nozzleX;  // where the gas leaves the vent
  // The gas's drift along the blast; the vent multiplies it by its scale, four times over while blowing.
  float gasDriftX;
};
inline constexpr GasVentLayout kGasVents[] = {
    {"Prefabs/LevelObjects/PoisonGasObject", "vent_short", 2.0f, 0.8f, 0.64f, 0.5f},
    {"Prefabs/LevelObjects/LongPoisonGasObject", "vent_long", 2.4f, 0.8f, 0.92f, 0.6f},
};

inline constexpr const char* kSignalPath = "Prefabs/LevelObjects/SideAttackerSignal";

struct ToxicMonLayout {
  // The generator sets the monster this high above its floor; its feet stand on the floor.
  float standHeight;
  // The box runs from the feet up; its height is also the length of the monster's floor ray, so it
  // reaches a little into the floor below the feet.
  engine::Vec2 boxSize;
  engine::Vec2 boxOffset;
};
inline constexpr const char* kToxicMonPath = "Prefabs/LevelObjects/ToxicMonObject";
inline constexpr ToxicMonLayout kToxicMon{1.1f, {0.6f, 1.2f}, {0.f, -0.5f}};

}  // namespace level_templates

void RegisterHazardTemplates();
