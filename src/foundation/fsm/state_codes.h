#pragma once
// State codes of the two state machines. Other objects compare a player's code against these (to learn
// whether it crouches or is dead), so the numbers are fixed.

struct StateCodes {
  struct Player {
    static constexpr int Idle = 1000;
    static constexpr int ReadyToJump = 1001;
    static constexpr int Jump = 1002;
    static constexpr int Move = 1003;
    static constexpr int Falling = 1004;
    static constexpr int JumpToDown = 1005;
    static constexpr int KilledByEnemy = 1006;
    static constexpr int KilledByPoison = 1007;
    static constexpr int EscapeDanger = 1008;
    static constexpr int Resurrection = 1009;
  };
  struct Tutorial {
    static constexpr int Jump = 2000;
    static constexpr int Down = 2001;
    static constexpr int ReadyToSideMove = 2002;
    static constexpr int SideMove = 2003;
    static constexpr int DownJump = 2004;
    static constexpr int ReadyToGame = 2005;
  };
};
