// The game's enumerations that its tables may name, in declaration order.
#include "data/tables/enum_registry.h"

namespace Oakhollow {

// The names and numbers repeat the C++ enum declarations by hand, so a member added, renamed or
// renumbered in skill_types.h or map_theme.h must change here as well. The registered name, such
// as "eSkillEffect", equals the Name constant in that type's EnumInfo specialisation, so the two
// have to be renamed together.
void RegisterProgramEnumerations(EnumRegistry& r) {
  r.Register("eCharacterType", {{"Pelko", 0},   {"BlackGirl", 1}, {"Black", 2},    {"WhiteGirl", 3},
                                {"White", 4},   {"Hitter", 5},    {"Pierrot", 6},  {"Cowboy", 7},
                                {"Dracula", 8}, {"Indian", 9},    {"Knight", 10},  {"Mummy", 11},
                                {"Nacho", 12},  {"Ninja", 13},    {"Pig", 14},     {"Thai", 15},
                                {"Viking", 16}, {"Zombie", 17},   {"Eskimo", 18},  {"Skull", 19}});
  // Numbering starts at 1, so a zero-initialised eMapTheme equals no entry here.
  r.Register("eMapTheme", {{"Underground", 1}, {"Castle", 2}, {"Desert", 3}, {"Pyramid", 4},
                           {"Roof", 5}, {"Skeleton", 6}, {"Snow", 7}, {"Baseball", 8}});
  // The texts are spelled exactly as the enumerators are, "OnHittedStone" and "OnDamged" included.
  r.Register("eSkillCondition", {{"None", 0}, {"OnFloor", 1}, {"OnHittedStone", 2}, {"OnDamged", 3},
                                 {"OnCoin", 4}, {"OnDeadByEnemy", 5}, {"OnCollisionToAllType", 6}});
  r.Register("eSkillEffect", {{"None", 0}, {"EscapeFromSideAttacker", 1}, {"EscapeFromPoisonGas", 2},
                              {"EscapeFromAllAttack", 3}, {"StopLevelObjects", 4}, {"SlowMovingFloors", 5},
                              {"RemoveStone", 6}, {"GetCoin", 7}, {"Resurrection", 8},
                              {"ProjectileToStone", 9}});
  r.Register("eSkillShow", {{"None", 0}, {"GlowCharacter", 1}, {"CrouchCharacter", 2}, {"BlinkScreen", 3},
                            {"UpperDragonJump", 4}, {"AcquiredCoin", 5}, {"ConeHighlight", 6},
                            {"SwingTheBat", 7}});
}

}  // namespace Oakhollow
