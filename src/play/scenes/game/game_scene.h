#pragma once
// The scene "Game", where every run is played: the play-scene director with its input source, the world
// camera on its spring, the level root the generator fills, and the poison river below.
inline constexpr const char* kGameSceneName = "Game";

void BuildGameScene();
void RegisterGameScene();
