#pragma once
// The two dust puffs of the character's movement: "Prefabs/Effects/DustOnJump" (a landing, trigger
// "dust") and "Prefabs/Effects/DustOnMove" (a sideways hop, trigger "dustm"). Each plays its puff once
// per trigger on an animator in its child.

void RegisterDustEffectPrefabs();
