// The pause screen as a player uses it mid-climb: resume, a restart that asks first, the sound switches,
// the back key that goes back to the climb, and a countdown big enough to read over any tower.
#include <gtest/gtest.h>

#include <string>

#include "services/bus/notifications.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "ui_game/interface_fixture.h"

namespace {

// Each test starts a run, pauses it through the pause button and then drives the menu by clicks or
// the back key, reading the director's paused flag, the game state and the recorded messages to
// see what came of it. Pause() has to come first, since the resume button, the menu and the
// question it opens are reached from a paused run. Leaving the pause goes through a countdown
// during which the game still counts as paused, so the tests step frames until the director
// reports it over.
class PauseScreenTest : public InterfaceFixture {
 protected:
  void Pause() {
    StartRun();
    game->StepSeconds(2.f);  // the pause button has dropped back into place
    ASSERT_TRUE(Click("HUD/Root/PauseButton"));
    ASSERT_TRUE(director->Paused());
  }
  // Steps real time until the countdown has let the game go, at most five seconds.
  void StepUntilResumed() {
    // At a thirtieth of a second a frame, 150 frames make the five seconds. Running out fails
    // nothing here, so what follows the call has to check the state.
    for (int i = 0; i < 150 && director->Paused(); ++i) game->Step();
  }
};

TEST_F(PauseScreenTest, ShowsResumeRestartAndTheSoundSwitches) {
  Pause();
  for (const char* shown : {"HUD/Root/ResumeButton", "HUD/Root/PauseMenu/RestartButton", "HUD/Root/PauseMenu/SoundButton",
                            "HUD/Root/PauseMenu/MusicButton"})
    EXPECT_TRUE(Shown(shown)) << shown;

  ASSERT_TRUE(Click("HUD/Root/PauseMenu/MusicButton"));
  EXPECT_TRUE(UserData::MutedBgmSound());
  EXPECT_TRUE(Shown("HUD/Root/PauseMenu/MusicButton/Disabled"));
  ASSERT_TRUE(Click("HUD/Root/PauseMenu/SoundButton"));
  EXPECT_TRUE(UserData::MutedSfxSound());
  EXPECT_TRUE(director->Paused()) << "a switch changes the sound, not the pause";

  ASSERT_TRUE(Click("HUD/Root/ResumeButton"));
  EXPECT_FALSE(Shown("HUD/Root/PauseMenu")) << "the countdown stands alone";
  StepUntilResumed();
  EXPECT_FALSE(director->Paused());
  EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
}

TEST_F(PauseScreenTest, RestartAsksFirstAndOnlyYesThrowsTheClimbAway) {
  Pause();
  ASSERT_TRUE(Click("HUD/Root/PauseMenu/RestartButton"));
  ASSERT_TRUE(Shown("MessagePopup/YesOrNoGroup"));
  EXPECT_EQ(TextOf(director->Popup.MessageLabel), SceneDirector::String().Get("UI", "RESTART_QUESTION"));
  ASSERT_TRUE(Click("MessagePopup/YesOrNoGroup/NoButton"));
  // The same director still being current shows that no scene was loaded on the way.
  EXPECT_EQ(GameSceneDirector::Current(), director);
  EXPECT_TRUE(director->Paused()) << "no leaves the climb paused as it was";

  ASSERT_TRUE(Click("HUD/Root/PauseMenu/RestartButton"));
  // Cleared so that the single StandByGame counted below can come from the restart alone.
  game.ClearEvents();
  ASSERT_TRUE(Click("MessagePopup/YesOrNoGroup/YesButton"));
  game->Step(2);
  EXPECT_EQ(game.Count(Notifications::StandByGame), 1) << "yes starts the scene afresh";
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(PauseScreenTest, TheBackKeyWhilePausedGoesBackToTheClimb) {
  Pause();
  game.ClearEvents();
  // The question is opened first so that the two backs have different things to act on: one closes
  // it, the next starts the countdown.
  ASSERT_TRUE(Click("HUD/Root/PauseMenu/RestartButton"));
  game->Back();
  EXPECT_FALSE(Shown("MessagePopup")) << "back answers the open question with no";
  EXPECT_TRUE(director->Paused());

  game->Back();
  EXPECT_EQ(game.Count(Notifications::StandByGame), 0) << "the climb is not thrown away";
  EXPECT_FALSE(Shown("HUD/Root/ResumeButton")) << "the countdown has begun";
  game->Back();  // a second back during the countdown starts no second one
  StepUntilResumed();
  EXPECT_FALSE(director->Paused());
  EXPECT_EQ(game.Count(Notifications::StandByGame), 0);
  EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
}

TEST_F(PauseScreenTest, TheCountdownIsLargeAndCentredAndTheMessageLineComesBackAfterIt) {
  engine::Text* label = ui->InGameHUD.NotifyingLabel.get();
  ASSERT_NE(label, nullptr);
  auto* rect = label->GetComponent<engine::RectTransform>();
  // Message and countdown share this label, so its size and place are kept from before the pause
  // and compared once the countdown is over.
  const int messageSize = label->fontSize;
  const engine::Vec2 messagePlace = rect->anchoredPosition();
  Pause();
  ASSERT_TRUE(Click("HUD/Root/ResumeButton"));
  ASSERT_TRUE(Shown("HUD/Root/NotifyingLabel"));
  EXPECT_EQ(TextOf(ui->InGameHUD.NotifyingLabel), "3");
  // With a message size of 20, say, the countdown has to be 60 or more.
  EXPECT_GE(label->fontSize, 3 * messageSize);
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vec2{0, 0}));
  EXPECT_GT(label->outlineWidth, 0) << "an outline keeps it apart from any floor";
  StepUntilResumed();
  EXPECT_EQ(label->fontSize, messageSize);
  EXPECT_EQ(rect->anchoredPosition(), messagePlace);
}

}  // namespace
