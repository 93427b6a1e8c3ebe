#pragma once
// The character's object template "Prefabs/Player": body, box, the default look and the player itself.

inline constexpr const char* kPlayerPrefabPath = "Prefabs/Player";

void RegisterPlayerPrefab();
