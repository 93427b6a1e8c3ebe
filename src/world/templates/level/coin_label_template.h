#pragma once
// "Prefabs/UI/GetCoinInGamePopup": the "+N" label that rises over the character when it gains coins, an
// interface object the popup effects root adopts. Its first text child shows the count; every graphic
// under it fades together.

#include "engine/math/vec.h"

namespace level_templates {

inline constexpr const char* kCoinLabelPath = "Prefabs/UI/GetCoinInGamePopup";

struct CoinLabelLayout {
  engine::Vec2 size;  // canvas units
  int fontSize;       // big and bold, as the game's numbers are
  float outlineWidth;
};
inline constexpr CoinLabelLayout kCoinLabel{{150, 64}, 44, 4};

}  // namespace level_templates

void RegisterCoinLabelTemplate();
