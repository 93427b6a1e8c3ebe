/*
 * Passes the hazards' registration on to the poison river's template code.
 */
#include "hazards/hazards.h"

#include "hazards/poison_river.h"

void RegisterHazards() { RegisterPoisonRiverTemplate(); }
