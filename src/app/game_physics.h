#pragma once
// Which of the game's layers meet in the physics world. Set once at start-up, before any scene exists.

void SetUpGamePhysics();
