#pragma once
// "Prefabs/Backgrounds/Background_default" and "Prefabs/Backgrounds/Background_stone": three equal tiles
// ("Tile0" on top, "Tile1", "Tile2") stacked edge to edge about the root, which the play scene leapfrogs
// so the middle one stays near the character.

namespace level_templates {

inline constexpr const char* kBackgroundNames[] = {"Background_default", "Background_stone"};
inline constexpr int kBackgroundTiles = 3;

}  // namespace level_templates

void RegisterBackgroundTemplates();
