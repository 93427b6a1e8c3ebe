#pragma once
// Every level object template: the themed floors, blocks, stones and missiles, the backgrounds, the
// hazards with fixed paths, the items and the acquired-coin label.

void RegisterLevelTemplates();
