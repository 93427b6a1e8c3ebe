// The play scene's interface as a player meets it: popups raised from anywhere, the pause and its
// countdown, the game-over screen, the back key on the ready screen, and the language switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/bus/notifications.h"
#include "services/strings/ui_label_localizer.h"
#include "engine/app/random.h"
#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_testing.h"
#include "data/gamedata/game_data.h"
#include "world/items/item.h"
#include "world/player/player.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_scene.h"
#include "ui_game/interface_fixture.h"
#include "play/hud/in_game_ui.h"
#include "play/widgets/ui_text.h"

namespace {

using PlaySceneUiTest = InterfaceFixture;

// The tests raise popups and events over the notification bus or by clicking named buttons, then
// read labels, visibility, played sounds and stored settings to see how the interface answered.
// They share the fixture's director and interface, loaded anew for each test, so a test may end
// with a popup still open. Where an exact number of sounds is expected, the list of played sounds
// is cleared before the action. Pausing sets the time scale to zero, so the countdown is followed
// on unscaled time.
TEST_F(PlaySceneUiTest, AnyObjectRaisesTheMessagePopupAndItsButtonsCallBackAfterClosing) {
  struct Case {
    const char* name;
    int32_t code;
    int slots;        // message, then as many callbacks
    const char* button;
    int expectedCall;  // which callback runs: 1 confirm/yes, 2 no, 0 none
  };
  const Case cases[] = {
      {"confirm with its action", Notifications::SimpleMessagePopup, 2, "ConfirmButton", 1},
      {"a one-slot message has no action", Notifications::SimpleMessagePopup, 1, "ConfirmButton", 0},
      {"three slots drop the action", Notifications::SimpleMessagePopup, 3, "ConfirmButton", 0},
      {"yes", Notifications::YesOrNoMessagePopup, 3, "YesOrNoGroup/YesButton", 1},
      {"no", Notifications::YesOrNoMessagePopup, 3, "YesOrNoGroup/NoButton", 2},
      {"no without its action", Notifications::YesOrNoMessagePopup, 2, "YesOrNoGroup/NoButton", 0},
      {"a one-slot question has neither", Notifications::YesOrNoMessagePopup, 1, "YesOrNoGroup/YesButton", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int called = 0;
    NotiParams parameters{std::string("Hello\nthere")};
    // Callback i writes its own number, so a three-slot question holds 1 for yes and 2 for no,
    // while a one-slot message adds none and leaves called at 0. The loop goes on changing i, so
    // it is captured by value; called is captured by reference and has to outlive the click below.
    for (int i = 1; i < c.slots; ++i) parameters.Add(NotiParam::Callback([&called, i] { called = i; }));
    SceneDirector::Notification().Send(c.code, parameters);
    ASSERT_TRUE(Shown("MessagePopup"));
    EXPECT_EQ(TextOf(director->Popup.MessageLabel), "Hello\nthere");
    EXPECT_EQ(Shown("MessagePopup/ConfirmButton"), c.code == Notifications::SimpleMessagePopup);
    EXPECT_EQ(Shown("MessagePopup/YesOrNoGroup"), c.code == Notifications::YesOrNoMessagePopup);
    engine::Audio::Get().ClearPlayed();
    ASSERT_TRUE(Click("MessagePopup/" + std::string(c.button)));
    EXPECT_FALSE(Shown("MessagePopup"));
    EXPECT_EQ(called, c.expectedCall);
    const bool isNo = std::string(c.button).ends_with("NoButton");
    // The no button has the close sound, while yes and confirm share the normal click.
    EXPECT_EQ(Played(isNo ? "Sounds/UI/CloseButtonClick" : "Sounds/UI/NormalButtonClick"), 1);
  }
}

TEST_F(PlaySceneUiTest, AWrongKindOfSlotCountsAsMissing) {
  // Numbers stand where the callbacks should be. Yes then has nothing to run, yet the question
  // still opens and its button still takes the click.
  SceneDirector::Notification().Send(Notifications::YesOrNoMessagePopup, {std::string("Sure?"), 7, 1.5f});
  ASSERT_TRUE(Shown("MessagePopup/YesOrNoGroup"));
  EXPECT_TRUE(Click("MessagePopup/YesOrNoGroup/YesButton"));
  // Here the message slot holds a number and the callback is empty: the popup opens all the same,
  // with a blank label.
  SceneDirector::Notification().Send(Notifications::SimpleMessagePopup, {3, NotiParam::Callback()});
  EXPECT_TRUE(Shown("MessagePopup/ConfirmButton"));
  EXPECT_EQ(TextOf(director->Popup.MessageLabel), "");
}

TEST_F(PlaySceneUiTest, ACallbackMayOpenThePopupAgain) {
  // The first popup has to be closed before its callback runs. Closing it afterwards would take
  // the second message down with it.
  MessagePopup::SimpleMessage("first", [] { MessagePopup::SimpleMessage("second"); });
  ASSERT_TRUE(Click("MessagePopup/ConfirmButton"));
  EXPECT_TRUE(Shown("MessagePopup"));
  EXPECT_EQ(TextOf(director->Popup.MessageLabel), "second");
}

TEST_F(PlaySceneUiTest, PauseFreezesTheGameAndTheCountdownResumesItOnRealTime) {
  StartRun();
  game->StepSeconds(2.f);  // the pause button has dropped back into place
  ASSERT_TRUE(Click("HUD/Root/PauseButton"));
  EXPECT_TRUE(director->Paused());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  ui->OnPause();  // a second pause changes nothing, above all not the saved scale
  // Pausing sets the scale to 0. Had the second call saved that, the countdown would restore 0 and
  // the game would stay frozen.
  EXPECT_EQ(ui->OriginTimeScale(), 1);
  EXPECT_TRUE(Shown("HUD/Dim"));
  EXPECT_FALSE(Shown("HUD/Root/PauseButton"));

  engine::Audio::Get().ClearPlayed();
  ASSERT_TRUE(Click("HUD/Root/ResumeButton"));
  EXPECT_FALSE(Shown("HUD/Root/ResumeButton"));
  ASSERT_TRUE(Shown("HUD/Root/NotifyingLabel"));
  const float scene = engine::Time::time();
  // Frames of varying length on real time, while scaled time stands still.
  std::string seen;
  // The unscaled clock bounds the loop, so a countdown that fails to end stops at the ten-second
  // mark instead of hanging the test.
  while (director->Paused() && engine::Time::unscaledTime() < 10) {
    const std::string shown = TextOf(ui->InGameHUD.NotifyingLabel);
    // A number is added when its last character differs from the last one gathered, so 3, 3, 2, 2,
    // 1 becomes 321.
    if (seen.empty() || seen.back() != shown.back()) seen += shown;
    // The frame length follows how many numbers have been seen: 0.4 s after the first and the
    // third, a thirtieth after the second. The countdown thus meets both late and ordinary frames.
    game->SetFrameSeconds(seen.size() % 2 ? 0.4f : 1.f / 30.f);
    game->Step();
  }
  EXPECT_EQ(seen, "321") << "no number is skipped however late a frame comes";
  EXPECT_EQ(Played("Sounds/SFX/countdown_beep"), 3);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FLOAT_EQ(engine::Time::time(), scene) << "the game stood still for the whole countdown";
  EXPECT_FALSE(Shown("HUD/Root/NotifyingLabel"));
  EXPECT_TRUE(Shown("HUD/Root/PauseButton"));
  EXPECT_FALSE(Shown("HUD/Dim"));
  EXPECT_EQ(engine::GameObject::Find("PauseResumer"), nullptr);
}

TEST_F(PlaySceneUiTest, TheGameOverScreenDropsInOneAndAHalfSecondsAfterTheDeathWithTheRun) {
  StartRun();
  const float standing = director->CurrentPlayer()->IntervalFromFloor;
  // The landing message carries a height, not a floor number: that of floor 7 plus the distance at
  // which the player stands above it.
  SceneDirector::Notification().Send(Notifications::PlayerLandedOnFloor, {director->GetFloorHeight(7) + standing});
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::CoinPocket, 5});
  // Read after the pocket is looted, so the total expected on the game-over screen is the stored
  // one at that point.
  const int coins = director->User().Coin();
  director->SetPlayerPositionToFloor(7);
  SceneDirector::Notification().Send(Notifications::GameOver);
  // The first check falls at 1.4 s and the second at 1.6 s, closing in on the 1.5 s delay from
  // both sides.
  game->StepSeconds(1.4f);
  EXPECT_FALSE(Shown("GameOverUI"));
  game->StepSeconds(0.2f);
  ASSERT_TRUE(Shown("GameOverUI"));
  EXPECT_EQ(TextOf(ui->GameOverUI.LastFloorText), "7");
  EXPECT_EQ(TextOf(ui->GameOverUI.BestRecordFloorText), "BEST : 7F") << "the screen writes the record plainly";
  EXPECT_EQ(TextOf(ui->InGameHUD.BestFloorLabel), "BEST : 007F");
  EXPECT_EQ(TextOf(ui->GameOverUI.CoinCountText), ui::GroupedNumber(coins, eLanguage::English));
  EXPECT_TRUE(Shown("HUD/Dim"));
  EXPECT_FALSE(Shown("HUD/Root/PauseButton"));
  game->StepSeconds(0.6f);
  EXPECT_NEAR(engine::GameObject::Find(kCanvas + "GameOverUI")->transform().localPosition().y, -22, 0.01f);
  EXPECT_GE(Played("Sounds/BGM/GameOver"), 1);
}

TEST_F(PlaySceneUiTest, TheBackKeyOnTheReadyScreenAsksBeforeQuitting) {
  game->Back();
  ASSERT_TRUE(Shown("MessagePopup/YesOrNoGroup"));
  EXPECT_EQ(TextOf(director->Popup.MessageLabel), SceneDirector::String().Get("UI", "QUIT_BY_ANDROID_BACK"));
  game->Tap(kCentre);  // the popup takes the touch: no run starts behind it
  game->StepSeconds(0.3f);
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  ASSERT_TRUE(Click("MessagePopup/YesOrNoGroup/NoButton"));
  EXPECT_FALSE(game->backend().QuitRequested());
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);

  // Random mode is switched on so that there is something for the yes to switch off.
  UserData::SetRandomCharacter();
  game->Back();
  ASSERT_TRUE(Click("MessagePopup/YesOrNoGroup/YesButton"));
  EXPECT_TRUE(game->backend().QuitRequested());
  EXPECT_FALSE(UserData::IsRandomCharacterSelectionMode()) << "quitting leaves the random mode";
}

TEST_F(PlaySceneUiTest, WhereThePlatformOffersNoQuitTheBackKeyOnTheReadyScreenAsksNothing) {
  game->backend().SetCanQuit(false);
  game->Back();
  game->StepSeconds(0.3f);
  EXPECT_FALSE(Shown("MessagePopup/YesOrNoGroup"));
  EXPECT_FALSE(game->backend().QuitRequested());
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  // The ready screen still takes its touch.
  game->Tap(kCentre);
  game->StepSeconds(0.5f);
  EXPECT_NE(GameSceneDirector::GameState(), State::ReadyToGame);
  game->backend().SetCanQuit(true);
}

TEST_F(PlaySceneUiTest, ChoosingALanguageRelabelsTheWholeSceneInTheSameFrame) {
  // Gives the best label a number to show: 12, written as 012 in the forms listed below.
  SceneDirector::Notification().Send(Notifications::ChangedBestRecord, {12});
  // The entries of both canvases are gathered once, before a language is chosen, and checked again
  // after each choice. They hold a handle to a label and the key of its string.
  std::vector<LocalizeInfo> labels;
  for (const char* canvas : {"InGameUI_CANVAS", "InGameUI_POPUPS"}) {
    auto* localizer = engine::GameObject::Find(canvas)->GetComponent<UILabelLocalizer>();
    ASSERT_NE(localizer, nullptr) << canvas;
    labels.insert(labels.end(), localizer->LocalizeInfoList.begin(), localizer->LocalizeInfoList.end());
  }
  ASSERT_TRUE(Click("ReadyUI/SettingButton"));
  ASSERT_TRUE(Click("SettingPopup/FunctionButtons/LanguageButton"));
  EXPECT_TRUE(ui->SettingPopup.IsActiveLanguageSetting());

  struct Case {
    const char* button;
    eLanguage language;
    const char* best;
  };
  // The last field is what follows the translated word for the record. Japanese has no space
  // before the colon, and Korean stops at the number because its floor unit comes from the string
  // table, where the others end in F.
  const Case cases[] = {
      {"JapaneseButton", eLanguage::Japanese, ":012F"},
      {"RussianButton", eLanguage::Russian, " : 012F"},
      {"KoreanButton", eLanguage::Korean, " : 012"},
      {"EnglishButton", eLanguage::English, " : 012F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(Click("SettingPopup/LanguageButtons/" + std::string(c.button)));
    // ClickButton returns in the frame of the click: whatever shows now is what that frame draws.
    StringTable& strings = SceneDirector::String();
    EXPECT_EQ(strings.Language(), c.language);
    const std::string font = UILabelLocalizer::GetFont(c.language);
    int relabelled = 0;
    for (const LocalizeInfo& info : labels) {
      engine::Text* label = info.TargetLabel.get();
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->font, font) << info.StringKey;
      // An entry without a key still takes the language's font, checked above, but has no table
      // text to compare.
      if (info.StringKey.empty()) continue;
      EXPECT_EQ(label->text, strings.Get("UI", info.StringKey)) << info.StringKey;
      auto* fitter = label->GetComponent<TextFitter>();
      // Labels in hidden parts of the scene are not measured; those on show may exceed their box
      // by half a unit.
      if (fitter && label->gameObject().activeInHierarchy()) {
        const engine::Vec2 laid = label->preferredSize();
        const engine::Vec2 box = label->GetComponent<engine::RectTransform>()->size();
        EXPECT_LE(laid.x, box.x + 0.5f) << info.StringKey << " fits its box";
        EXPECT_LE(laid.y, box.y + 0.5f) << info.StringKey << " fits its box";
      }
      ++relabelled;
    }
    // Without this the loop would pass even if the lists were empty or held no keys.
    EXPECT_GT(relabelled, 20);
    EXPECT_EQ(TextOf(ui->InGameHUD.BestFloorLabel), strings.Get("UI", "BEST_RECORD") + c.best +
                                                        (c.language == eLanguage::Korean ? strings.Get("UI", "FLOOR_UNIT") : ""));
    engine::GameObject* mark = ui->SettingPopup.SelectedLanguageIconObject.get();
    engine::GameObject* button = engine::GameObject::Find(Path("SettingPopup/LanguageButtons/" + std::string(c.button)));
    // The mark sits at a fixed offset from the chosen button, 32 along x and -46 along y, so it
    // has to move with each choice.
    EXPECT_FLOAT_EQ(mark->transform().localPosition().x, button->transform().localPosition().x + 32);
    EXPECT_FLOAT_EQ(mark->transform().localPosition().y, button->transform().localPosition().y - 46);
  }

  ASSERT_TRUE(Click("SettingPopup/CloseButton"));
  EXPECT_TRUE(ui->SettingPopup.IsShowing()) << "closing steps back from the languages first";
  EXPECT_FALSE(ui->SettingPopup.IsActiveLanguageSetting());
  ASSERT_TRUE(Click("SettingPopup/CloseButton"));
  EXPECT_FALSE(ui->SettingPopup.IsShowing());
}

TEST_F(PlaySceneUiTest, NumbersAreGroupedAsThePlayersLanguageWritesThem) {
  struct Case {
    int64_t number;
    eLanguage language;
    const char* expected;
  };
  // Groups of three are counted from the right, so 999 stays whole and 1234567 splits into 1, 234
  // and 567, with the minus sign outside the grouping. Russian separates with a no-break space.
  // The escape takes exactly four hex digits, so the zeros after 00A0 are digits of the number.
  const Case cases[] = {
      {999, eLanguage::English, "999"},
      {1000, eLanguage::English, "1,000"},
      {1234567, eLanguage::Korean, "1,234,567"},
      {1000, eLanguage::Japanese, "1,000"},
      {1000, eLanguage::Russian, "1\u00A0000"},
      {-1234567, eLanguage::Russian, "-1\u00A0234\u00A0567"},
      {0, eLanguage::Russian, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::GroupedNumber(c.number, c.language), c.expected) << c.number;

  ui->SetCoin(12345);
  EXPECT_EQ(TextOf(ui->InGameHUD.CoinLabel), "12,345");
  // Switching the table and announcing the switch are two steps, the table first, so that whoever
  // hears the message already finds Russian in it.
  SceneDirector::String().ChangeLanguage(eLanguage::Russian);
  SceneDirector::Notification().Send(Notifications::ChangeLanguage, {eLanguage::Russian});
  EXPECT_EQ(TextOf(ui->InGameHUD.CoinLabel), "12\u00A0345") << "the coins regroup with the language";
}

}  // namespace
