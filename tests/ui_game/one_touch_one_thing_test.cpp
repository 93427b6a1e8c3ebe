// A touch does one thing: the touch that closes a popup, answers a question or falls on the game-over
// screen while it drops in is the interface's alone, through the same pointer path a finger takes.
#include <gtest/gtest.h>

#include <string>

#include "services/bus/notifications.h"
#include "engine/app/random.h"
#include "engine/ui/ui_testing.h"
#include "play/directors/game_scene_director.h"
#include "ui_game/interface_fixture.h"

namespace {

using OneTouchOneThingTest = InterfaceFixture;

TEST_F(OneTouchOneThingTest, TheTouchThatClosesAPopupOnTheReadyScreenStartsNoRun) {
  struct Case {
    const char* name;
    void (*open)(InGameUI&, engine::Harness&);
    const char* button;
  };
  const Case cases[] = {
      {"the settings' close button",
       [](InGameUI&, engine::Harness& h) { ASSERT_TRUE(engine::ClickButton(h, kCanvas + "ReadyUI/SettingButton")); },
       "SettingPopup/CloseButton"},
      {"no to quitting", [](InGameUI&, engine::Harness& h) { h.Back(); }, "MessagePopup/YesOrNoGroup/NoButton"},
      {"the language section's close, then the popup's",
       [](InGameUI& ui, engine::Harness&) {
         ui.OnSetting();
         ui.OnLanguageButton();
       },
       "SettingPopup/CloseButton"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    c.open(*ui, game.harness());
    game->Step();
    ASSERT_TRUE(Click(c.button));
    if (Shown("SettingPopup")) {
      ASSERT_TRUE(Click(c.button));
    }
    EXPECT_FALSE(Shown("SettingPopup"));
    EXPECT_FALSE(Shown("MessagePopup"));
    game->StepSeconds(1.f);
    EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
    // The next touch is the game's again.
    game->Tap(kCentre);
    game->StepSeconds(0.3f);
    EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
  }
}

TEST_F(OneTouchOneThingTest, TheGameOverButtonsTakeOnlyTouchesBegunOnceTheScreenHasSettled) {
  StartRun();
  SceneDirector::Notification().Send(Notifications::GameOver);
  const std::string button = Path("GameOverUI/NewCharacterButton");
  // The screen appears 1.5 s after the death and drops in over half a second.
  game->StepSeconds(1.95f);
  engine::Vec2 at;
  ASSERT_TRUE(engine::ScreenPositionOf(button, at));
  game->Press(at);
  game->StepSeconds(0.6f);
  ASSERT_TRUE(engine::ScreenPositionOf(button, at));
  game->DragTo(at);
  game->Release();
  EXPECT_FALSE(Shown("MessagePopup")) << "a press made while the screen was still moving asks nothing";

  ASSERT_TRUE(Click("GameOverUI/NewCharacterButton"));
  EXPECT_TRUE(Shown("MessagePopup")) << "a touch begun on the settled screen is the button's";
}

}  // namespace
