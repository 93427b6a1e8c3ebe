#pragma once
// Registers everything the game contributes to the engine: scenes by name and object templates by
// resource path. Called once by main and by every scene test before a scene is loaded.

void RegisterGame();
