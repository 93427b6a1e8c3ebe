#pragma once
// The twenty character looks, registered as templates under "Prefabs/Characters/<Name>" (the paths the
// table "Character" names in its field "Look"). Each look is a sprite with an animator whose integer
// "StateId" picks the pose: 0 standing, 1 crouching, 2 in the air.

void RegisterCharacterLooks();
