#pragma once
// The run's own part of a scripted-play report on the play scene ("game": state, mode, floor, best,
// coins, play_count, character).
#include <string_view>

#include "play/directors/game_scene_director.h"

std::string_view GameStateName(GameSceneDirector::eGameState state);
std::string_view GameModeName(eGameMode mode);
void RegisterGameReportSection();
