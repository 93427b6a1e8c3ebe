#pragma once
// A still of each map theme as a climb looks in play: background, floors with their decoration, hazards,
// coins and the theme's characters. "Theme/<Theme>" for each of the eight themes.

void RegisterThemePreviewScenes();
