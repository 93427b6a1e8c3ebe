#pragma once
// Registers the scenes that are tools rather than the game: the development scenes and the content
// gallery with its theme stills. After RegisterGame(), by the game binary and by tests that load them.

void RegisterTooling();
