/*
 * Reads the live GameSceneDirector, its user data and its current player, and turns them into
 * plain values in an ordered JSON section. RegisterGameReportSection hands over a factory, so a
 * GameReportSection is made when the factory is called, and the section keeps no state of its own
 * between writes. The two name functions turn enum values into text for it.
 */
#include "play/scenes/game/game_report.h"

#include "services/report/report_sections.h"
#include "data/tables/enum_registry.h"
#include "world/player/player.h"
#include "data/save/user_data.h"

std::string_view GameStateName(GameSceneDirector::eGameState state) {
  using S = GameSceneDirector::eGameState;
  switch (state) {
    case S::Loaded: return "Loaded";
    case S::ReadyToGame: return "ReadyToGame";
    case S::Tutorial: return "Tutorial";
    case S::PlayingGame: return "PlayingGame";
    case S::ArrivedStageEnd: return "ArrivedStageEnd";
    case S::StageCleared: return "StageCleared";
    case S::GameOver: return "GameOver";
  }
  // Reached for a value that has no case above, such as a state added to the enum but not here.
  return "Unknown";
}

std::string_view GameModeName(eGameMode mode) { return mode == eGameMode::Infinite ? "Infinite" : "To100F"; }

namespace {

class GameReportSection : public ReportSection {
 public:
  bool Write(nlohmann::ordered_json& section) const override {
    GameSceneDirector* director = GameSceneDirector::Current();
    // Leaves before any key is written, so the section stays as it was passed in.
    if (!director) return false;
    UserData& user = director->User();
    section["state"] = GameStateName(GameSceneDirector::GameState());
    section["mode"] = GameModeName(director->GameMode());
    section["floor"] = director->MaxFloorOnThisGame();
    section["best"] = user.BestRecord();
    section["coins"] = user.Coin();
    section["play_count"] = user.PlayCount();
    section["character"] = Oakhollow::EnumName(director->SelectedCharacter());
    section["paused"] = director->Paused();
    const Player* player = director->CurrentPlayer();
    // The player can be null while a director exists; the cause then takes the name of
    // eDeathCause::None.
    section["cause"] = DeathCauseName(player ? player->DeathCause() : eDeathCause::None);
    return true;
  }
};

}  // namespace

void RegisterGameReportSection() {
  RegisterReportSection("game", [] { return std::make_unique<GameReportSection>(); });
}
