#pragma once
// Registers what the hazards add to the game beyond the level templates: the poison river's template.
void RegisterHazards();
