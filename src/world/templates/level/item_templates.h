#pragma once
// The things the character collects or rides, and its bullet: the coin "Prefabs/Item/Coin", the coin
// pocket "Prefabs/Item/CoinPocketObject", the coin trail "Prefabs/UI/CoinTrail", the stage-end balloon
// "Prefabs/AirBalloon" and the cowboy's shot "Prefabs/CowboyShot".

#include "engine/math/vec.h"

namespace level_templates {

struct BoxLayout {
  engine::Vec2 size;
  engine::Vec2 offset;
};

inline constexpr const char* kCoinPath = "Prefabs/Item/Coin";
inline constexpr BoxLayout kCoinBox{{0.48f, 0.48f}, {0, 0}};

inline constexpr const char* kCoinPocketPath = "Prefabs/Item/CoinPocketObject";
// The generator sets the pocket this high above its floor; the purse's feet stand on the floor.
inline constexpr float kCoinPocketStandHeight = 0.4f;
inline constexpr BoxLayout kCoinPocketBox{{0.56f, 0.64f}, {0, -0.08f}};

inline constexpr const char* kCoinTrailPath = "Prefabs/UI/CoinTrail";

inline constexpr const char* kAirBalloonPath = "Prefabs/AirBalloon";
// From the strings' knot, where the character hangs 0.9 below the pivot, up over the balloons: a character
// jumping from the last floor meets it.
inline constexpr BoxLayout kAirBalloonBox{{1.6f, 2.6f}, {0, 0.2f}};

inline constexpr const char* kCowboyShotPath = "Prefabs/CowboyShot";
inline constexpr BoxLayout kCowboyShotBox{{0.24f, 0.4f}, {0, 0}};

}  // namespace level_templates

void RegisterItemTemplates();
