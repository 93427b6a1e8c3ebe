#pragma once
// The game's physics layers. The numbers are the engine's layer slots; the names are registered with the
// engine at start-up, since floors, hazards and the character are ours, not the engine's.
struct GameLayers {
  static constexpr int Default = 0;
  static constexpr int UI = 5;
  static constexpr int Floor = 8;
  static constexpr int Enemy = 9;
  static constexpr int Player = 10;
  static constexpr int Item = 11;
  static constexpr int Effect = 12;
  static constexpr int Wall = 13;
};
