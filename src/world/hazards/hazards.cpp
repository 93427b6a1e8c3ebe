/*
 * One call that passes hazard registration on to the poison river.
 */
#include "world/hazards/hazards.h"

#include "world/hazards/poison_river.h"

void RegisterHazards() { RegisterPoisonRiverTemplate(); }
