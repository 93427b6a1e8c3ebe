/*
 * Drives the play scene frame by frame and reads results from the harness's event log; `director`
 * stays null until Load, which player() needs first.
 */
#include "support/play_scene_fixture.h"

#include "world/player/player.h"
#include "data/save/user_data.h"
#include "play/scenes/game/game_scene.h"

void PlaySceneFixture::SaveReturningPlayer() {
  UserData user;
  user.Load();
  user.GiveBonusToFirstPlayer();
  user.SetPlayedTutorial(true);
  user.Save();
}

void PlaySceneFixture::Load() {
  game->LoadScene(kGameSceneName);
  game->Step();
  director = GameSceneDirector::Current();
  ASSERT_NE(director, nullptr);
}

Player* PlaySceneFixture::player() const { return director->CurrentPlayer(); }

int PlaySceneFixture::Count(int32_t code) const { return game.Count(code); }

// Searches from the newest event back. The pointer aims into the event log, so a later post or
// ClearEvents can invalidate it.
const NotiParams* PlaySceneFixture::Last(int32_t code) const {
  for (auto it = game.events().rbegin(); it != game.events().rend(); ++it)
    if (it->code == code) return &it->parameters;
  return nullptr;
}

// Asks before each step, so a condition already true costs no frame; with `seconds` 0 it is asked
// once and nothing steps.
bool PlaySceneFixture::StepUntil(const std::function<bool()>& done, float seconds) {
  for (float t = 0; t < seconds; t += game->frameSeconds()) {
    if (done()) return true;
    game->Step();
  }
  return done();
}

void PlaySceneFixture::StartRun() {
  game->Tap(kCentre);
  game->StepSeconds(0.3f);
  ASSERT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
}
