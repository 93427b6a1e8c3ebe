#pragma once
// Registers everything the game contributes to the engine: scenes by name and object templates by
// resource path, after telling the engine what is ours (engine_setup.h). Called by main and by every scene
// test before a scene is loaded; the development and gallery scenes are the tooling's (RegisterTooling).

void RegisterGame();
