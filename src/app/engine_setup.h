#pragma once
// Tells the engine what is ours: the names of our physics and sorting layers, the default font, the window
// title, the HTTP user agent and the data folder's name. Idempotent; main and the tests call it before
// anything is made.

void ConfigureEngineForGame();
